/*
 * Builds a grid look from fixed colours, sizes and switches and returns it by value, so a caller
 * can change its copy without altering another grid's; no state is kept between calls.
 */
#include "pages/details/DetailsGridLook.h"

DataGrid::Look DetailsGridLook::design()
{
    // A field not assigned below keeps what DataGrid::Look's own initialisation gives it.
    DataGrid::Look l;
    l.textColor = QColor(0x00, 0x00, 0x00);
    l.disabledTextColor = QColor(0x60, 0x60, 0x60);
    l.highlightColor = QColor(0xB3, 0xE3, 0xF8);
    // Equal to highlightColor, so the highlight colour alone does not tell a disabled grid from an
    // enabled one.
    l.disabledHighlightColor = QColor(0xB3, 0xE3, 0xF8);
    l.highlightedTextColor = QColor(0xFF, 0xFF, 0xFF);
    l.backgroundA = QColor(0xFF, 0xFF, 0xFF);
    // The same white as backgroundA: switching alternatingBackground on shows no stripes unless
    // one of the two changes as well.
    l.backgroundB = QColor(0xFF, 0xFF, 0xFF);
    l.alternatingBackground = false;
    l.usesSystemColors = false;
    l.usesThemeHighlightColor = false;
    l.gridLinesHorizontal = QColor(0xEB, 0xEB, 0xEB);
    l.gridLinesVertical = QColor(0xEB, 0xEB, 0xEB);
    l.colorizedHeader = false;
    l.automaticHeaderHeight = true;
    l.headingBackground = QColor(0x88, 0x88, 0x88);
    l.headingBackgroundAlpha = 30;
    l.headingSelectedBackground = QColor(0x00, 0x00, 0x00);
    l.headingSelectedTextColor = QColor(0xFF, 0xFF, 0xFF);
    l.headingTextColor = QColor(0xFF, 0xFF, 0xFF);
    l.headingDisabledTextColor = QColor(0x60, 0x60, 0x60);
    l.headingFontSize = 13;
    l.headingTextBold = false;
    l.paintEmptyRows = false;
    l.columnsResizable = true;
    l.horizontalScrollBar = true;
    l.verticalScrollBar = true;
    l.border = true;
    l.borderColor = QColor(0x44, 0x44, 0x44);
    return l;
}
