#include "mainwindow/WinMain.h"

#include "pages/DetailsPage.h"
#include "pages/MyStatsPage.h"
#include "pages/StocksPage.h"

#include <QGuiApplication>
#include <QPainter>
#include <QScreen>
#include <QStackedWidget>

WinMain::WinMain(QWidget *parent) : QWidget(parent)
{
    Layout();
    CreateControls();
}

WinMain::~WinMain() = default;

void WinMain::Layout()
{
    QPalette pal = palette();
    pal.setColor(QPalette::Window, QColor(0xFF, 0xFF, 0xFF));
    setPalette(pal);
    setFont(Form::font({"System", 0}));
    setWindowTitle(QStringLiteral("Mervolin"));
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinMaxButtonsHint
                   | Qt::WindowCloseButtonHint);
    // The controls keep the distances of the design size, so the window has it before any is placed.
    resize(1222, 800);
    setMinimumSize(1222, 800);
    setMaximumSize(32000, 32000);
    if (const QScreen *screen = QGuiApplication::primaryScreen()) {
        const QRect avail = screen->availableGeometry();
        move(avail.center() - QPoint(1222 / 2, 800 / 2));
    }
}

void WinMain::CreateControls()
{
    m_form.create({
        {.name = "winMain_PagePanel", .kind = ControlKind::PagePanel, .in = "window", .box = {0, 109, 1222, 691},
         .anchors = "LTRB", .selected = 0, .extra = {{"pages", 5}, {"transparent", true}}},
    });
    FORM_MEMBER(m_form, winMain_PagePanel);

    stocksPage = new StocksPage(m_form, this);
    detailsPage = new DetailsPage(m_form, this);
    myStatsPage = new MyStatsPage(m_form, this);

    FORM_ON(m_form, WinMain, winMain_PagePanel, PanelChanged);
    m_form.finish();
}

void WinMain::Event_Opening() {}

QPixmap WinMain::background6()
{
    if (m_background6.isNull())
        m_background6.load(QStringLiteral(":/background6"));
    return m_background6;
}

void WinMain::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.fillRect(rect(), palette().color(QPalette::Window));
    const QPixmap bg = background6();
    if (!bg.isNull())
        p.drawPixmap(rect(), bg);
}

void WinMain::winMain_PagePanel_PanelChanged(int) {}
