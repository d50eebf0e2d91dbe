#include "admin/WinStartRestore.h"

#include "admin/WinBackups.h"
#include "app/App.h"
#include "app/EndRequest.h"
#include "app/WinMessage.h"
#include "backup/BackupFileList.h"
#include "backup/DatabaseBackup.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

namespace
{

constexpr int kIconSide = 64;
constexpr int kTextWidth = 620;

} // namespace

bool WinStartRestore::offer(App &app, const QString &failure)
{
    WinStartRestore window(app, failure);
    // A signal, now or before, ends the start here as Quit does, the file as found; once a backup is in place, the
    // window has gone and the end is the restore's.
    const EndRequest::Taker quits([&window] {
        WinMessage::endWithoutUser();
        if (window.isVisible())
            window.reject();
    });
    return window.exec() == QDialog::Accepted;
}

WinStartRestore::WinStartRestore(App &app, const QString &failure)
    : QDialog(nullptr, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint),
      m_app(app), m_failure(failure)
{
    setObjectName(QStringLiteral("win_StartRestore"));
    setWindowTitle(QStringLiteral("Major Error"));
    auto *icon = new QLabel(this);
    icon->setPixmap(WinMessage::iconFor(WinMessage::IconKind::Stop).pixmap(kIconSide, kIconSide));
    icon->setAlignment(Qt::AlignTop);
    message_Label = new QLabel(this);
    message_Label->setTextFormat(Qt::PlainText); // names and paths are data, never markup
    message_Label->setWordWrap(true);
    message_Label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    message_Label->setFixedWidth(kTextWidth);
    backups_List = new QListWidget(this);
    restore_Button = new QPushButton(QStringLiteral("Restore My Data"), this);
    quit_Button = new QPushButton(QStringLiteral("Quit"), this);
    quit_Button->setDefault(true);

    auto *top = new QHBoxLayout;
    top->addWidget(icon);
    top->addWidget(message_Label, 1);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(restore_Button);
    buttons->addWidget(quit_Button);
    auto *all = new QVBoxLayout(this);
    all->addLayout(top);
    all->addWidget(backups_List, 1);
    all->addLayout(buttons);

    connect(backups_List, &QListWidget::itemSelectionChanged, this,
            [this] { restore_Button->setEnabled(backups_List->selectedItems().size() == 1); });
    connect(restore_Button, &QPushButton::clicked, this, [this] { restorePressed(); });
    connect(quit_Button, &QPushButton::clicked, this, &QDialog::reject);
    fillList();
}

void WinStartRestore::fillList()
{
    backups_List->clear();
    QList<DirectoryEntry> files = BackupFileList::listed(m_app.p_documentsFolder);
    // What a user would put back first, newest first: the program's names carry the date and time, and the file its
    // time of change. A damaged copy a restore kept comes after every backup, whatever its time.
    std::sort(files.begin(), files.end(), [](const DirectoryEntry &a, const DirectoryEntry &b) {
        const bool aDamaged = DatabaseBackup::isKeptDamaged(a.name);
        if (aDamaged != DatabaseBackup::isKeptDamaged(b.name))
            return !aDamaged;
        return a.modified != b.modified ? a.modified > b.modified : a.name > b.name;
    });
    for (const DirectoryEntry &f : files) {
        QString shown = BackupFileList::shownName(f.name);
        if (DatabaseBackup::isKeptDamaged(f.name))
            shown += QStringLiteral("   (damaged data a restore replaced, kept as it was: not a good backup)");
        auto *item = new QListWidgetItem(shown, backups_List);
        item->setData(Qt::UserRole, f.name);
    }
    const QString folder = m_app.p_documentsFolder;
    const QString way =
        files.isEmpty()
            ? QStringLiteral("No backup is in %1. Put a good backup of your data there (a file ending in \".backup\") "
                             "and start Mervolin again to restore it from here.")
                  .arg(folder)
            : QStringLiteral(
                  "A good backup can take its place: choose one of the backups in %1 below and press "
                  "Restore My Data. The file now in place is first kept as it is, byte for byte, as one more "
                  "backup. Mervolin then closes; start it again to see your data.")
                  .arg(folder);
    message_Label->setText(m_failure + QStringLiteral("\n\n") + way);
    backups_List->setVisible(!files.isEmpty());
    restore_Button->setVisible(!files.isEmpty());
    restore_Button->setEnabled(false);
    adjustSize();
}

void WinStartRestore::restorePressed()
{
    const QList<QListWidgetItem *> chosen = backups_List->selectedItems();
    if (chosen.size() != 1)
        return;
    const QString name = chosen.first()->data(Qt::UserRole).toString();
    // Taken up once no message is open; a later press restores its own choice instead.
    WinMessage::inTurn(this, [this, name] {
        const WinBackups::Say say = {
            [this](const QString &text) { WinMessage::showBox(this, text); },
            [this](const QString &title, const QString &text, const QString &iconType,
                   const std::function<void()> &then) { WinMessage::showModal(this, title, text, iconType, then); }};
        WinBackups::restoreBackup(m_app, name, say, [self = QPointer<WinStartRestore>(this)](bool inPlace) {
            if (!self)
                return;
            if (inPlace) {
                self->accept();
                return;
            }
            // The copy of the data taken before a failed replacement is listed; a folder found changed lists
            // nothing.
            self->fillList();
        });
    });
}
