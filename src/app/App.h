#pragma once

#include "app/Db.h"

#include <QColor>
#include <QDateTime>
#include <QList>
#include <QObject>
#include <QPair>
#include <QString>
#include <stdexcept>

// A start-up condition that ends the program: the UI shows it in the message window
// ("Major Error", icon "Stop") and quits.
class FatalError : public std::runtime_error
{
public:
    explicit FatalError(const QString &message) : std::runtime_error(message.toStdString()) {}
    QString message() const { return QString::fromStdString(what()); }
};

// The one application object: shared state of every window and job, and the start-up sequence.
class App : public QObject
{
    Q_OBJECT
public:
    App();
    ~App() override;
    static App *instance();

    // Start-up: seeds the calendar date, runs the database bootstrap and the default grid columns.
    // Throws FatalError for a condition that must end the program.
    void Event_Opening();
    void m_storeMonthAsWord();

    // Database bootstrap and schema.
    void m_00_createOrUpdateAndIntantiateDatabase();
    void m_0_CreateTable_all_MarketData();
    void m_0_CreateTable_common_DividendHistory();
    void m_0_CreateTable_user_dvColumns_Stocks_Stocks();
    void m_0_CreateTable_user_dvColumns_Details_Dividends();
    void m_0_CreateTable_user_dvColumns_Details_Ledger();
    void m_0_CreateTable_user_dvColumns_MyTrades_MyTrades();
    void m_0_CreateTable_user_dvColumns_MarketData_MarketData();
    void m_0_CreateTable_user_dvColumns_MarketData_DividendsHistory();
    void m_0_CreateTable_common_StockData_plus_ClientData();
    void m_0_CreateTable_user_Clients();
    void m_0_CreateTable_user_dvColumns_winBackups();
    void m_0_CreateTable_user_dvColumns_winClients();
    void m_0_CreateTable_user_dvColumns_winFollowedStocks();
    void m_0_CreateTable_user_Parameters();
    void m_user_Parameters_setDefaultValues();
    static QString m_1_createClientKey(const QString &clientEmail);

    // The built-in demo account's identifier (its row and tables always exist).
    static QString demoAccountEmail();
    // The seventeen settings with their defaults, in insertion order.
    static const QList<QPair<QString, QString>> &parameterDefaults();
    // True when the file starts with "SQLite" (letter case ignored) on its first line: a plain database.
    // An empty, short, missing or encrypted file is not plain.
    static bool isPlainDatabaseFile(const QString &path);

    // Default grid columns.
    void m_10_buildDefaultColumns(const QString &table, const QString &rows);
    void m_1_buildDefaultGridColumnsStocks();
    void m_1_buildDefaultGridColumnsMarketData();
    void m_1_buildDefaultGridColumnsDetailsDividends();
    void m_1_buildDefaultGridColumnsDetailsTrades();
    void m_1_buildDefaultGridColumnsMyTrades();
    void m_1_buildDefaultGridColumns_winBackups();
    void m_1_buildDefaultGridColumns_winClients();
    void m_1_buildDefaultGridColumns_winFollowedStocks();

    // Database and statement.
    Db p_db;
    QString p_sql;
    QString p_dbKey;

    // Folders.
    QString p_applicationFolder;
    QString p_documentsFolder;
    QString p_db_file;

    // Current client and current symbol.
    QString p_clientKey;
    QString p_clientEmail;
    QString p_currentSelectionSymbol = QStringLiteral("Symbol");
    QString p_currentSelectionCompany = QStringLiteral("Company Name");

    // Calendar hand-off.
    QDateTime p_theDate;
    QString p_monthSelectedAsWord;
    qint64 p_CalendarLeft = 0;
    qint64 p_CalendarTop = 0;

    // Other shared values.
    QString p_ServiceKey;
    QString p_FontName = QStringLiteral("Helvetica");
    QString p_Searchbox_Stocks;
    QString p_Searchbox_MarketData;
    QString p_Searchbox_MyTrades;

    // Colour palette.
    const QColor p_colorBlack{0x00, 0x00, 0x00};
    const QColor p_colorGreenOnWhite{0x00, 0x80, 0x00};
    const QColor p_colorBlueOnWhite{0x00, 0x77, 0xFF};
    const QColor p_colorRedOnWhite{0xFF, 0x00, 0x00};
    const QColor p_colorClosedTradeBackground{0xCB, 0xCB, 0xCB};
    const QColor p_colorBlueOnBrown{0x00, 0x96, 0xFF};
    const QColor p_colorTextOnBlueButton{0xFF, 0xFF, 0xFF};
    const QColor p_colorButtonDisabledBackground{0xD4, 0xD4, 0xD4};
    const QColor p_colorButtonDisabledForeground{0x80, 0x80, 0x80};
    const QColor p_colorNeutralOnBrown{0xD4, 0xD4, 0xD4};
    const QColor p_colorWarningOnBrown{0xFF, 0xFF, 0x00};
    const QColor p_colorSuccessOnBrown{0x00, 0xC0, 0x00};
    const QColor p_colorWhiteOnBrown{0xD6, 0xD6, 0xD6};
    const QColor p_colorCanvasBackgroundOnBrown{0x0A, 0x3C, 0x14};
    const QColor p_colorCanvasOutlineOnBrown{0x79, 0x79, 0x79};
    const QColor p_colorTextDisabled{0x80, 0x80, 0x80};
    const QColor p_colorTextFieldDisabled{0xDC, 0xDC, 0xDC};
    const QColor p_color_fields_background_inputsOnWhite{0xFF, 0xFF, 0xDA};
    const QColor p_colorWhite{0xFF, 0xFF, 0xFF};

    // Grid look, copied by every data grid when it opens.
    const QColor p_piDogData_Text_Color{0x00, 0x00, 0x00};
    const bool p_piDogData_AutomaticHeaderHight = true;
    const bool p_piDogData_Colorized_Header = true;
    const bool p_piDogData_Columns_Resizable = true;
    const QColor p_piDogData_GridLines_Vertical_Color{0xEB, 0xEB, 0xEB};
    const QColor p_piDogData_Grid_Lines_Horizontal_Color{0xEB, 0xEB, 0xEB};
    const qint64 p_piDogData_HeadingBG_Alpha = 30;
    const QColor p_piDogData_HeadingBG_Color{0xD3, 0xD3, 0xD3};
    const QColor p_piDogData_Heading_Disabled_Text_Color{0x54, 0x54, 0x54};
    const QColor p_piDogData_Heading_SelectedBG_Color{0x44, 0x44, 0x44};
    const QColor p_piDogData_Heading_Selected_Text_Color{0x54, 0x54, 0x54};
    const QColor p_PiDogData_Heading_Text_Color{0x54, 0x54, 0x54};
    const qint64 p_piDogData_Heading_Font_Size = 13;
    const bool p_piDogData_Heading_Text_Bold = true;
    const QColor p_piDogData_List_Background_ColorA{0xFF, 0xFF, 0xFF};
    const QColor p_piDogData_List_Background_ColorB{0xF4, 0xF5, 0xF5};
    const QColor p_piDogData_List_Disabled_Text_Color{0x60, 0x60, 0x60};
    const QColor p_piDogData_List_Highlighted_Text_Color{0x00, 0x00, 0x00};
    const QColor p_piDogData_List_Highlight_Color_LightBlue{0xC8, 0xE8, 0xFA};
    const bool p_piDogData_Paint_Empty_Rows = true;
    const bool p_piDogData_ScrollbarHorizontal = true;
    const bool p_piDogData_ScrollbarVertical = true;
    const bool p_piDogData_Uses_Alternating_Background_Colors = false;
    const bool p_piDogData_Uses_System_Colors = false;
    const bool p_piDogData_Uses_Theme_Highlight_Color = false;
    const bool p_piDogData_ZoomScalesColumnWidths = true;
    const QColor p_piDogData_List_Disabled_Highlight_Color_LightBlue{0xC8, 0xE8, 0xFA};

private:
    // A table-creation step: the connection test, then the statement. Throws FatalError(failure) when the test
    // fails; an empty failure text means no test.
    void runCreateTableStep(const QString &sql, const QString &failure);
    // Exports a plain database into an encrypted copy beside it, then puts the copy in its place.
    void encryptPlainDatabase();
    // Throws FatalError when the database file cannot take a change; changes nothing.
    void ensureDatabaseWritable();

    bool m_openedPlain = false;
    static App *s_instance;
};

// The running application object.
inline App &app()
{
    return *App::instance();
}
