#pragma once

#include "app/WinMessage.h"
#include "support/Wait.h"

#include <QCoreApplication>
#include <QLabel>
#include <QList>
#include <QRect>
#include <QTest>
#include <QTextLayout>
#include <QWidget>

// A control's box as the user sees it in its window: window coordinates.
inline QRect windowBox(QWidget *w)
{
    return QRect(w->mapTo(w->window(), QPoint(0, 0)), w->size());
}

// Resizes a shown window and waits until the resize has arrived and been laid out.
inline void resizeTo(QWidget &w, QSize size)
{
    w.resize(size);
    WAIT_EQ(w.size(), size);
    QCoreApplication::processEvents();
}

#include <QAbstractItemView>
#include <QComboBox>

// Chooses a combo box's item as a user does: opens its list and clicks the item. False when it has none.
inline bool chooseFromList(QComboBox *box, const QString &text)
{
    const int row = box->findText(text, Qt::MatchFixedString);
    if (row < 0)
        return false;
    box->showPopup();
    QAbstractItemView *view = box->view();
    if (!QTest::qWaitForWindowExposed(view->window()))
        return false;
    const QModelIndex index = view->model()->index(row, box->modelColumn(), view->rootIndex());
    view->scrollTo(index);
    const QPoint at = view->visualRect(index).center();
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, at);
    return QTest::qWaitFor([box] { return !box->view()->window()->isVisible(); }, 30000) && box->currentIndex() == row;
}

#include "support/LeftBehind.h"

#include <QTimer>

#include <functional>

// Acts in a modal window once its showing has begun (the caller is then blocked in it): `find` gives the open
// instance, and `act` runs once, as soon as it is visible. The wait is the test's (a window that never shows fails it
// at its end), or `scope`'s, which may end it unanswered (a second showing watched for while it lives).
template <typename Window>
void whenFound(const std::function<Window *()> &find, const std::function<void(Window *)> &act,
               QObject *scope = nullptr)
{
    auto *poll = new QTimer(scope ? scope : LeftBehind::testContext());
    poll->setObjectName(QStringLiteral("whenShown<%1>").arg(QLatin1String(Window::staticMetaObject.className())));
    QObject::connect(poll, &QTimer::timeout, poll, [poll, find, act] {
        Window *w = find();
        if (!w || !w->isVisible())
            return;
        poll->stop();
        poll->deleteLater();
        act(w);
    });
    poll->start(5);
}

// The same for a window whose `Window::existing()` gives the open instance.
template <typename Window> void whenShown(const std::function<void(Window *)> &act, QObject *scope = nullptr)
{
    whenFound<Window>([] { return Window::existing(); }, act, scope);
}

// A line a word-wrapping label shows: its text (the invisible break points left out) and the width it takes.
struct LaidOutLine {
    QString text;
    qreal width = 0;
};

// The lines a word-wrapping label shows its plain text in, at its width and font, as it lays them out.
inline QList<LaidOutLine> laidOutLines(const QLabel *label)
{
    QList<LaidOutLine> lines;
    const qreal width = label->contentsRect().width();
    for (const QString &paragraph : label->text().split(QLatin1Char('\n'))) {
        QTextLayout layout(paragraph, label->font());
        QTextOption option;
        option.setWrapMode(QTextOption::WordWrap);
        layout.setTextOption(option);
        layout.beginLayout();
        for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
            line.setLineWidth(width);
            lines << LaidOutLine{WinMessage::plainText(paragraph.mid(line.textStart(), line.textLength())),
                                 line.naturalTextWidth()};
        }
        layout.endLayout();
    }
    return lines;
}

// Whether `word` shows whole on one of the label's lines, within its width.
inline bool showsWordWhole(const QLabel *label, const QString &word)
{
    for (const LaidOutLine &line : laidOutLines(label))
        if (line.text.contains(word))
            return line.width <= label->contentsRect().width();
    return false;
}
