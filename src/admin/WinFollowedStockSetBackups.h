#pragma once

#include "admin/FileWindow.h"
#include "platform/CanvasButton.h"
#include "platform/DataGrid.h"

#include <QLabel>
#include <QPointer>
#include <QSlider>

class FileListGrid;

// The followed stock sets window "Followed Stock Set Exports": the followed stock set files of the documents
// folder, and the buttons that export the followed stocks with the user's notes to a new file, import the
// selected file under the choices of the import choices dialog, delete the selected files and clear the
// selection. One instance at a time.
class WinFollowedStockSetBackups : public FileWindow
{
    Q_OBJECT
    friend class AdminWindow;

public:
    static constexpr int DesignWidth = 959;
    static constexpr int DesignHeight = 400;

    static WinFollowedStockSetBackups *open(PageHost &host);
    static WinFollowedStockSetBackups *existing();

    void Event_Opening();
    // Lays the three bottom buttons out as one centred row, 15 pixels apart.
    void m_centerButtons();

    // The list.
    void m_dataView_SetupColumns();
    void m_dataView_refresh();
    void DataView_FileNames_Opening();
    bool DataView_FileNames_MouseDown(int x, int y);
    void DataView_FileNames_SelectionChanged();
    void fontSize_Slider_ValueChanged();
    void Timer_DataView_UpdateFontSize_Action();

    // The buttons.
    bool canBtn_ExportFollowedStocks_MouseDown(int x, int y);
    bool canBtn_ImportSelected_MouseDown(int x, int y);
    bool canBtn_DeleteSelectedExports_MouseDown(int x, int y);
    bool canBtn_Clear_MouseDown(int x, int y);
    void Timer_updateButtons_Action();

    // Export and import.
    void m_export_FollowedStocks(const Turn &);
    void m_ImportStocks();
    // The import of one press's file, in its turn: its choices asked, then the file read.
    void importChosenFile(const QString &file);

    // The file chosen for import (its real name) and the import choices of the last Confirm.
    QString p_fileNameSelected;
    bool p_ImportReplaceResourceTF = false;
    bool p_ImportReplaceAnalystTF = false;
    bool p_ImportReplaceTargetPriceTF = false;
    QString p_ImportNotesIgnorePrependAppendOverwrite = QStringLiteral("False");

    FileListGrid *fileList() const { return m_list; }

    // Controls, in creation order.
    FORM_CONTROL(DataGrid, DataView_FileNames);
    FORM_CONTROL(CanvasButton, canBtn_ImportSelected);
    FORM_CONTROL(QLabel, CanBtn_Label_ImportSelected);
    FORM_TIMER(Timer_updateButtons, 125);
    FORM_CONTROL(CanvasButton, canBtn_DeleteSelectedExports);
    FORM_CONTROL(QLabel, CanBtn_Label_DeleteSelectedExports);
    FORM_CONTROL(CanvasButton, canBtn_ExportFollowedStocks);
    FORM_CONTROL(QLabel, CanBtn_Label_ExportFollowedStocks);
    FORM_CONTROL(CanvasButton, canBtn_Clear);
    FORM_CONTROL(QLabel, CanBtn_Label_DeleteSelectedExports1);
    FORM_CONTROL(QSlider, fontSize_Slider);
    FORM_TIMER(Timer_DataView_UpdateFontSize, 1000);

protected:
    void centreButtons() override { m_centerButtons(); }
    void refreshList() override { m_dataView_refresh(); }

private:
    explicit WinFollowedStockSetBackups(PageHost &host);
    static QList<FormControl> controls();

    FileListGrid *m_list = nullptr;
};
