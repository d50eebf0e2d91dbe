#pragma once

#include <QDialog>
#include <QRect>
#include <QString>

#include <functional>

class ActionTimer;
class CanvasButton;
class QSlider;
class QTextEdit;
class QWidget;

// The note editor: a large, resizable, modal window on the Details page's note, with a font-size slider
// whose value is remembered in user_Parameters ("Note_TextArea_FontSize"), and Save and Cancel.
// One instance at a time; closing destroys it, so every opening starts from the design values.
//
// Use: the Details page's Max press calls openWith() with the text of its note field and the steps Save runs.
// Only plain text passes in either direction.
class WinDetailsInfoNote : public QDialog
{
    Q_OBJECT
public:
    // What Save hands back, run in this order before the window closes (an empty step is skipped):
    //   1. setInfoNoteText(text): the Details page's note field TAB_Details_Info_Note_TextArea takes the
    //      edited text (its change mark runs);
    //   2. m_TAB_Details_Info_Save(): the Info section stores its four fields as they stand;
    //   3. m_TAB_Details_01_LoadDetails_Info(): the Info section reloads from the stored row;
    //   4. restartStocksLoader(): the stored figures are announced (TAB_Stocks_Timer_LoadStocks_Common restarts,
    //      the page on screen shows them);
    //   5. setStocksSearchText(symbol): TAB_Stocks_TextField_Symbols takes the current symbol.
    struct SaveSteps {
        std::function<void(const QString &)> setInfoNoteText;
        std::function<void()> m_TAB_Details_Info_Save;
        std::function<void()> m_TAB_Details_01_LoadDetails_Info;
        std::function<void()> restartStocksLoader;
        std::function<void(const QString &)> setStocksSearchText;
    };

    // The window's single instance; created (its opening run) when none exists.
    static WinDetailsInfoNote *instance(QWidget *parent = nullptr);
    // The instance when one exists, else nullptr.
    static WinDetailsInfoNote *existing();

    // The Max press: reaches the instance, fills the text area with noteText and shows the window modally.
    // Returns once the window has closed; whatever is stored, Save has stored.
    static void openWith(const QString &noteText, const SaveSteps &steps, QWidget *parent = nullptr);

    void setSaveSteps(const SaveSteps &steps) { m_steps = steps; }

    // Events and handlers.
    void Event_Opening();
    void m_centerButtons();
    void Note_FontSize_Slider_ValueChanged();
    void Note_Timer_UpdateFontSize_Action();
    bool Note_CanBtn_Save_MouseDown();
    bool Note_CanBtn_Cancel_MouseDown();

    // Controls, in creation order.
    QWidget *Note_FontSize_Slider_Background_Rectangle = nullptr;
    QTextEdit *Note_TextArea = nullptr;
    CanvasButton *Note_CanBtn_Save = nullptr;
    CanvasButton *Note_CanBtn_Cancel = nullptr;
    QSlider *Note_FontSize_Slider = nullptr;
    ActionTimer *Note_Timer_UpdateFontSize = nullptr;

    static constexpr int kDesignWidth = 600;
    static constexpr int kDesignHeight = 430;
    static constexpr int kDesignFontSize = 17;

    // The shared backdrop picture (Pictures::background6).
    static QPixmap background6();

public slots:
    void done(int result) override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    explicit WinDetailsInfoNote(QWidget *parent);
    void applyAnchors();

    struct Anchored {
        QWidget *widget;
        QRect design;
        bool left, top, right, bottom;
    };
    QList<Anchored> m_anchored;
    SaveSteps m_steps;
};
