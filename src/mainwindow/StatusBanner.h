#pragma once

#include <QRect>
#include <QString>

class QPainter;
class QWidget;

// The status banner over the pages: what a market data job does now, an item it skipped, a run's closing line.
// It owns its text, its look (the text's size and place), the fitting of a text too long for it (smaller, then
// its last line cut with "…") and its painting, on the canvas the main window's form made for it. The canvas lets
// every press through to the control under it, and the main window clears the banner at the user's first press
// or key anywhere in it: a closing line is gone then, and so is a running job's progress until the job says
// something else. A closing line also goes when the user moves to another page.
class StatusBanner
{
public:
    // canvas: the banner's own widget.
    explicit StatusBanner(QWidget *canvas);

    enum class Look {
        Progress, // large, low: what the job does now
        Problem,  // small, near the top: an item skipped and why
        Closing,  // as a problem: the run's last word, gone when the user moves on
    };
    void show(const QString &text, Look look);
    // The banner empties and hides (the user's press or key, a cleared page).
    void clear();
    // The user went to another page: a closing line goes.
    void pageChanged();
    bool holdsClosingLine() const { return m_closing; }

    // After a change of p_Banner_Canvas_Message (and its size or position): places the text, shows or hides the
    // banner and redraws it at once.
    void refresh();
    // Where the text lies in the banner, as it is drawn.
    QRect textRect() const;
    void paint(QPainter &g) const;

    QString p_Banner_Canvas_Message;
    int p_Banner_Canvas_Fontsize = 0;
    int p_Banner_Canvas_textY = 10;

private:
    void fitText();

    QWidget *m_canvas;
    bool m_closing = false;
};
