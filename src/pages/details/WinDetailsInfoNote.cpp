#include "pages/details/WinDetailsInfoNote.h"

#include "app/App.h"
#include "app/UserParameters.h"
#include "app/WinMessage.h"
#include "platform/ActionTimer.h"
#include "platform/AppLook.h"
#include "platform/CanvasButton.h"
#include "platform/FontMap.h"
#include "platform/HandlerGuard.h"
#include "platform/Pictures.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QPainter>
#include <QPointer>
#include <QScreen>
#include <QSlider>
#include <QTextEdit>

namespace
{

// Shown where the backdrop picture is missing, close to its brown tones.
const QColor kBackdropFallback{0x5C, 0x3A, 0x21};

QPointer<WinDetailsInfoNote> s_instance;

bool noSymbolChosen()
{
    return app().p_currentSelectionSymbol.compare(QLatin1String("Symbol"), Qt::CaseInsensitive) == 0;
}

// A drawn button of the Details family: blue with a white caption, the caption bold and larger under the
// pointer or the focus, grey when disabled. No key presses it.
CanvasButton *noteButton(const QString &caption, int size, QPoint at, int hoverSize, QPoint hoverAt, QWidget *parent)
{
    auto *b = new CanvasButton(caption, parent);
    b->setFontName(QStringLiteral("Helvetica"));
    b->setCornerArc(15);
    b->setFace(CanvasButton::State::Normal,
               {AppLook::p_colorBlueOnBrown, AppLook::p_colorTextOnBlueButton, size, false, false, at});
    b->setFace(CanvasButton::State::Hover,
               {AppLook::p_colorBlueOnBrown, AppLook::p_colorTextOnBlueButton, hoverSize, true, false, hoverAt});
    b->setFace(CanvasButton::State::Disabled, {AppLook::p_colorButtonDisabledBackground,
                                               AppLook::p_colorButtonDisabledForeground, size, false, false, at});
    b->setTakesFocus(true);
    return b;
}

QFont textAreaFont(int pixelSize)
{
    return FontMap::font(QStringLiteral("System"), pixelSize);
}

} // namespace

WinDetailsInfoNote *WinDetailsInfoNote::instance(QWidget *parent)
{
    if (!s_instance)
        s_instance = new WinDetailsInfoNote(parent);
    return s_instance;
}

WinDetailsInfoNote *WinDetailsInfoNote::existing()
{
    return s_instance;
}

void WinDetailsInfoNote::openWith(const QString &noteText, const SaveSteps &steps, QWidget *parent)
{
    WinDetailsInfoNote *w = instance(parent);
    w->setSaveSteps(steps);
    w->Note_TextArea->setPlainText(noteText);
    w->exec();
}

QPixmap WinDetailsInfoNote::background6()
{
    return Pictures::background6();
}

WinDetailsInfoNote::WinDetailsInfoNote(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("win_Details_Info_Note"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinMaxButtonsHint |
                   Qt::WindowCloseButtonHint);
    setWindowTitle(QStringLiteral("Note"));
    setModal(true);
    setSizeGripEnabled(false);
    setMinimumSize(64, 64);
    setMaximumSize(32000, 32000);
    resize(kDesignWidth, kDesignHeight);

    auto anchor = [this](QWidget *w, const QRect &box, const char *edges) {
        const QString e = QString::fromLatin1(edges);
        w->setGeometry(box);
        m_anchored.append({w, box, e.contains(QLatin1Char('L')), e.contains(QLatin1Char('T')),
                           e.contains(QLatin1Char('R')), e.contains(QLatin1Char('B'))});
    };

    // A one-pixel grey line that shows through the transparent slider, 13 pixels below its top.
    Note_FontSize_Slider_Background_Rectangle = new QWidget(this);
    Note_FontSize_Slider_Background_Rectangle->setObjectName(
        QStringLiteral("Note_FontSize_Slider_Background_Rectangle"));
    Note_FontSize_Slider_Background_Rectangle->setAutoFillBackground(true);
    {
        QPalette pal = Note_FontSize_Slider_Background_Rectangle->palette();
        pal.setColor(QPalette::Window, QColor(0x5E, 0x5E, 0x5E));
        Note_FontSize_Slider_Background_Rectangle->setPalette(pal);
    }
    anchor(Note_FontSize_Slider_Background_Rectangle, QRect(20, 347, 560, 1), "LRB");

    Note_TextArea = new QTextEdit(this);
    Note_TextArea->setObjectName(QStringLiteral("Note_TextArea"));
    Note_TextArea->setAcceptRichText(true);
    Note_TextArea->setTabChangesFocus(true);
    Note_TextArea->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    Note_TextArea->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    Note_TextArea->setLineWrapMode(QTextEdit::WidgetWidth);
    {
        QPalette pal = Note_TextArea->palette();
        pal.setColor(QPalette::Base, Qt::white);
        pal.setColor(QPalette::Text, Qt::black);
        Note_TextArea->setPalette(pal);
    }
    Note_TextArea->setFont(textAreaFont(kDesignFontSize));
    anchor(Note_TextArea, QRect(20, 20, 560, 313), "LTRB");

    Note_CanBtn_Save = noteButton(QStringLiteral("Save"), 26, QPoint(24, 26), 30, QPoint(21, 27), this);
    Note_CanBtn_Save->setObjectName(QStringLiteral("Note_CanBtn_Save"));
    Note_CanBtn_Save->setEnabled(false);
    anchor(Note_CanBtn_Save, QRect(187, 376, 105, 34), "LB");

    Note_CanBtn_Cancel = noteButton(QStringLiteral("Cancel"), 26, QPoint(12, 26), 28, QPoint(8, 27), this);
    Note_CanBtn_Cancel->setObjectName(QStringLiteral("Note_CanBtn_Cancel"));
    anchor(Note_CanBtn_Cancel, QRect(308, 376, 105, 34), "LB");

    Note_FontSize_Slider = new QSlider(Qt::Horizontal, this);
    Note_FontSize_Slider->setObjectName(QStringLiteral("Note_FontSize_Slider"));
    Note_FontSize_Slider->setRange(8, 72);
    Note_FontSize_Slider->setValue(kDesignFontSize);
    Note_FontSize_Slider->setSingleStep(1);
    Note_FontSize_Slider->setPageStep(20);
    Note_FontSize_Slider->setTracking(true);
    Note_FontSize_Slider->setTickPosition(QSlider::NoTicks);
    Note_FontSize_Slider->setAutoFillBackground(false);
    anchor(Note_FontSize_Slider, QRect(20, 334, 560, 30), "LRB");

    Note_Timer_UpdateFontSize = new ActionTimer(1000, this);

    setTabOrder(Note_TextArea, Note_CanBtn_Save);
    setTabOrder(Note_CanBtn_Save, Note_CanBtn_Cancel);
    setTabOrder(Note_CanBtn_Cancel, Note_FontSize_Slider);

    // Built by hand rather than from a form table, so the handlers take the form layer's guard themselves.
    const auto guard = [this](auto handler) {
        return [this, handler] { HandlerGuard::run(this, [this, handler] { (this->*handler)(); }); };
    };
    connect(Note_FontSize_Slider, &QSlider::valueChanged, this,
            guard(&WinDetailsInfoNote::Note_FontSize_Slider_ValueChanged));
    connect(Note_Timer_UpdateFontSize, &ActionTimer::action, this,
            guard(&WinDetailsInfoNote::Note_Timer_UpdateFontSize_Action));
    // The buttons follow the mouse and the focus themselves.
    connect(Note_CanBtn_Save, &CanvasButton::pressed, this, guard(&WinDetailsInfoNote::Note_CanBtn_Save_MouseDown));
    connect(Note_CanBtn_Cancel, &CanvasButton::pressed, this, guard(&WinDetailsInfoNote::Note_CanBtn_Cancel_MouseDown));

    // Opens centred on the main screen.
    if (QScreen *screen = QGuiApplication::primaryScreen()) {
        const QRect area = screen->availableGeometry();
        move(area.center() - QPoint(width() / 2, height() / 2));
    }

    Event_Opening();
}

void WinDetailsInfoNote::Event_Opening()
{
    Note_CanBtn_Save->setEnabled(!noSymbolChosen());
    Note_CanBtn_Save->update();
    Note_CanBtn_Cancel->update();

    // The stored size; a text that is no number (or a missing row) keeps the design size.
    // A value equal to the slider's raises no change, and the text area already has that size.
    if (const std::optional<int> size =
            UserParameters(app().p_db)
                .sliderValue(Param::Note_TextArea_FontSize, Note_FontSize_Slider->minimum(),
                             Note_FontSize_Slider->maximum(), UserParameters::Reading::WholeText))
        Note_FontSize_Slider->setValue(*size);

    m_centerButtons();
}

void WinDetailsInfoNote::m_centerButtons()
{
    const int saveLeft = int((double(width()) - Note_CanBtn_Save->width() - Note_CanBtn_Cancel->width() - 12) / 2.0);
    Note_CanBtn_Save->move(saveLeft, Note_CanBtn_Save->y());
    Note_CanBtn_Cancel->move(saveLeft + Note_CanBtn_Save->width() + 12, Note_CanBtn_Cancel->y());
}

void WinDetailsInfoNote::Note_FontSize_Slider_ValueChanged()
{
    Note_TextArea->setFont(textAreaFont(Note_FontSize_Slider->value()));
    Note_Timer_UpdateFontSize->restart();
}

void WinDetailsInfoNote::Note_Timer_UpdateFontSize_Action()
{
    // Only updates: without the row nothing is stored.
    UserParameters(app().p_db).writeNumber(Param::Note_TextArea_FontSize, Note_FontSize_Slider->value());
}

bool WinDetailsInfoNote::Note_CanBtn_Save_MouseDown()
{
    if (!Note_CanBtn_Save->isEnabled())
        return false;
    const QString text = Note_TextArea->toPlainText();
    const SaveSteps steps = m_steps; // the steps may reach this window; keep them local
    if (steps.setInfoNoteText)
        steps.setInfoNoteText(text);
    if (steps.m_TAB_Details_Info_Save)
        steps.m_TAB_Details_Info_Save();
    if (steps.m_TAB_Details_01_LoadDetails_Info)
        steps.m_TAB_Details_01_LoadDetails_Info();
    if (steps.restartStocksLoader)
        steps.restartStocksLoader();
    if (steps.setStocksSearchText)
        steps.setStocksSearchText(app().p_currentSelectionSymbol);
    // What the save told (a value stored meanwhile that the user's replaced, a failure) is read on this window, which
    // closes once the user has closed it: at once where no message is open or waits.
    WinMessage::inTurn(this, [this] {
        QWidget *mainWindow = parentWidget() ? parentWidget()->window() : nullptr;
        close();
        if (mainWindow) {
            mainWindow->activateWindow();
            mainWindow->setFocus();
        }
    });
    return false;
}

bool WinDetailsInfoNote::Note_CanBtn_Cancel_MouseDown()
{
    close();
    return false;
}

void WinDetailsInfoNote::done(int result)
{
    // A size chosen less than a second before closing is still stored: the timer goes with the window.
    if (Note_Timer_UpdateFontSize->isRunning()) {
        Note_Timer_UpdateFontSize->stop();
        HandlerGuard::run(this, [this] { Note_Timer_UpdateFontSize_Action(); });
    }
    QDialog::done(result);
}

void WinDetailsInfoNote::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.fillRect(rect(), kBackdropFallback);
    const QPixmap bg = background6();
    if (!bg.isNull())
        p.drawPixmap(0, 0, bg); // not rescaled with the window
}

void WinDetailsInfoNote::resizeEvent(QResizeEvent *event)
{
    QDialog::resizeEvent(event);
    applyAnchors();
    m_centerButtons();
}

void WinDetailsInfoNote::keyPressEvent(QKeyEvent *event)
{
    // Escape does not close the window, and Return presses nothing: Save, Cancel and the title bar close it.
    if (event->key() == Qt::Key_Escape || event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

void WinDetailsInfoNote::applyAnchors()
{
    const int dw = width() - kDesignWidth;
    const int dh = height() - kDesignHeight;
    for (const Anchored &a : std::as_const(m_anchored)) {
        QRect r = a.design;
        if (a.right && a.left)
            r.setWidth(qMax(0, a.design.width() + dw));
        else if (a.right)
            r.moveLeft(a.design.left() + dw);
        if (a.bottom && a.top)
            r.setHeight(qMax(0, a.design.height() + dh));
        else if (a.bottom)
            r.moveTop(a.design.top() + dh);
        // Buttons keep the left m_centerButtons gives them.
        if (a.widget == Note_CanBtn_Save || a.widget == Note_CanBtn_Cancel)
            r.moveLeft(a.widget->x());
        a.widget->setGeometry(r);
    }
}
