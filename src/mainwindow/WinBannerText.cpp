/*
 * Shows a text in full in a read-only, resizable dialog from which it can be selected or copied.
 * showText() is the way in: it builds the dialog on the first call, then reuses it, replacing the
 * text and bringing the window to the front without waiting for it to close.
 */
#include "mainwindow/WinBannerText.h"

#include <QApplication>
#include <QClipboard>
#include <QFontInfo>
#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

QPointer<WinBannerText> WinBannerText::s_instance;

WinBannerText::WinBannerText(QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint |
                          Qt::WindowMinMaxButtonsHint)
{
    setObjectName(QStringLiteral("win_BannerText"));
    setWindowTitle(QStringLiteral("Market Data"));
    resize(720, 380);

    BannerText_TextArea = new QPlainTextEdit(this);
    BannerText_TextArea->setObjectName(QStringLiteral("BannerText_TextArea"));
    BannerText_TextArea->setReadOnly(true);
    // Must follow setReadOnly(), which resets the interaction flags.
    BannerText_TextArea->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    BannerText_TextArea->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    BannerText_TextArea->setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    // The text as large as the pages' own, whatever the window's parent sets.
    QFont font = BannerText_TextArea->font();
    // QFontInfo gives the size in pixels even when the parent's font is set in points.
    if (parent)
        font.setPixelSize(QFontInfo(parent->font()).pixelSize());
    BannerText_TextArea->setFont(font);

    Copy_Button = new QPushButton(QStringLiteral("Copy"), this);
    Copy_Button->setObjectName(QStringLiteral("Copy_Button"));
    // Buttons in a dialog are auto-default, so Enter would press Copy while it has the focus; this
    // leaves Enter to Close.
    Copy_Button->setAutoDefault(false);
    Close_Button = new QPushButton(QStringLiteral("Close"), this);
    Close_Button->setObjectName(QStringLiteral("Close_Button"));
    Close_Button->setDefault(true);
    connect(Copy_Button, &QPushButton::clicked, this,
            [this] { QApplication::clipboard()->setText(BannerText_TextArea->toPlainText()); });
    connect(Close_Button, &QPushButton::clicked, this, &QDialog::close);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(Copy_Button);
    buttons->addWidget(Close_Button);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(BannerText_TextArea);
    layout->addLayout(buttons);
}

WinBannerText *WinBannerText::showText(QWidget *parent, const QString &text)
{
    // The parent counts only when the dialog is built. If that parent is destroyed the dialog goes
    // with it, the QPointer turns null and the next call builds another.
    if (!s_instance)
        s_instance = new WinBannerText(parent);
    s_instance->BannerText_TextArea->setPlainText(text);
    s_instance->show();
    s_instance->raise();
    s_instance->activateWindow();
    return s_instance;
}
