#pragma once

#include <QList>
#include <QRect>
#include <QString>
#include <QStringList>

class QPainter;
class QWidget;

// The status banner over the pages: what a market data job does now, an item it skipped, a run's closing line.
// It owns its text, its look (the text's size and place), the fitting of a text too long for it and its painting,
// on the canvas the main window's form made for it. A text too long for the band is set smaller, never below the
// pages' own text size, and shows the lines that fit, the last ending with kMoreSign: a press on the banner then
// shows it whole elsewhere (the main window does that). The message stays until a press on the banner, the next
// message or a download button's start empties it; a passing progress only covers it for a while.
class StatusBanner
{
public:
    // canvas: the banner's own widget; its font is the pages' text, the smallest the banner sets.
    explicit StatusBanner(QWidget *canvas);

    enum class Look {
        Progress, // large, low: what the job does now
        Problem,  // small, near the top: an item skipped and why
        Closing,  // as a problem: the run's last word
    };
    void show(const QString &text, Look look);
    // A progress that passes (the recalculation's): it covers a closing line or problem the banner holds, which
    // comes back once it has passed, unless a press or another message took the banner meanwhile.
    void showPassing(const QString &text);
    void passed();
    // The banner empties and hides (a press on it, a download button's start).
    void clear();
    bool holdsClosingLine() const { return m_closing; }

    // After a change of p_Banner_Canvas_Message (and its size or position), or of the banner's width: places the
    // text, shows or hides the banner and redraws it at once.
    void refresh();
    // Where the text lies in the banner, as it is drawn.
    QRect textRect() const;
    // The lines drawn, as drawn: the last ends with kMoreSign when the band could not show the whole text.
    QStringList shownLines() const;
    bool showsWhole() const { return m_whole; }
    void paint(QPainter &g) const;

    static const QString kMoreSign;

    QString p_Banner_Canvas_Message;
    int p_Banner_Canvas_Fontsize = 0;
    int p_Banner_Canvas_textY = 10;

private:
    struct Line {
        QString text;
        qreal top; // from the text's top
        qreal height;
    };
    void fitText();
    int smallestFontSize() const;

    void showAs(const QString &text, Look look);

    QWidget *m_canvas;
    Look m_look = Look::Progress;
    bool m_closing = false;
    bool m_passing = false; // a passing progress is shown
    // What the passing progress covered: a line to read.
    QString m_coveredText;
    Look m_coveredLook = Look::Progress;
    bool m_whole = true;
    QList<Line> m_lines;
};
