/*
 * Plain colour, size and on/off values with no behaviour of their own, compiled into whatever
 * includes them. CanvasButton::setDefaultFaces builds a button's starting looks from the palette
 * half, and DataGrid::applyAppLook copies the grid half into its own Look. Both take copies, so a
 * look changed later on one button or grid never reaches these values. Being inline constexpr,
 * each constant is one definition shared by the whole program.
 */
#pragma once

#include <QColor>

// The program's colours and the look of its data grids: the same in every window, so constants that the widget
// layers and the widget-free page logic both read.
namespace AppLook
{

// The palette.
inline constexpr QColor p_colorBlack{0x00, 0x00, 0x00};
inline constexpr QColor p_colorGreenOnWhite{0x00, 0x80, 0x00};
inline constexpr QColor p_colorBlueOnWhite{0x00, 0x77, 0xFF};
inline constexpr QColor p_colorRedOnWhite{0xFF, 0x00, 0x00};
inline constexpr QColor p_colorClosedTradeBackground{0xCB, 0xCB, 0xCB};
inline constexpr QColor p_colorBlueOnBrown{0x00, 0x96, 0xFF};
inline constexpr QColor p_colorTextOnBlueButton{0xFF, 0xFF, 0xFF};
inline constexpr QColor p_colorButtonDisabledBackground{0xD4, 0xD4, 0xD4};
inline constexpr QColor p_colorButtonDisabledForeground{0x80, 0x80, 0x80};
inline constexpr QColor p_colorNeutralOnBrown{0xD4, 0xD4, 0xD4};
inline constexpr QColor p_colorWarningOnBrown{0xFF, 0xFF, 0x00};
inline constexpr QColor p_colorSuccessOnBrown{0x00, 0xC0, 0x00};
inline constexpr QColor p_colorWhiteOnBrown{0xD6, 0xD6, 0xD6};
inline constexpr QColor p_colorCanvasBackgroundOnBrown{0x0A, 0x3C, 0x14};
inline constexpr QColor p_colorCanvasOutlineOnBrown{0x79, 0x79, 0x79};
inline constexpr QColor p_colorTextDisabled{0x80, 0x80, 0x80};
inline constexpr QColor p_colorTextFieldDisabled{0xDC, 0xDC, 0xDC};
inline constexpr QColor p_color_fields_background_inputsOnWhite{0xFF, 0xFF, 0xDA};
inline constexpr QColor p_colorWhite{0xFF, 0xFF, 0xFF};

// The grid look, which every data grid takes when it opens (DataGrid::applyAppLook).
inline constexpr QColor p_piDogData_Text_Color{0x00, 0x00, 0x00};
// With true, DataGrid::applyFonts lifts its height limits from the header; with false, it fixes
// the header at 24 pixels times the zoom.
inline constexpr bool p_piDogData_AutomaticHeaderHight = true;
inline constexpr bool p_piDogData_Colorized_Header = true;
inline constexpr bool p_piDogData_Columns_Resizable = true;
inline constexpr QColor p_piDogData_GridLines_Vertical_Color{0xEB, 0xEB, 0xEB};
inline constexpr QColor p_piDogData_Grid_Lines_Horizontal_Color{0xEB, 0xEB, 0xEB};
inline constexpr int p_piDogData_HeadingBG_Alpha = 30;
inline constexpr QColor p_piDogData_HeadingBG_Color{0xD3, 0xD3, 0xD3};
inline constexpr QColor p_piDogData_Heading_Disabled_Text_Color{0x54, 0x54, 0x54};
inline constexpr QColor p_piDogData_Heading_SelectedBG_Color{0x44, 0x44, 0x44};
inline constexpr QColor p_piDogData_Heading_Selected_Text_Color{0x54, 0x54, 0x54};
inline constexpr QColor p_PiDogData_Heading_Text_Color{0x54, 0x54, 0x54};
inline constexpr int p_piDogData_Heading_Font_Size = 13;
inline constexpr bool p_piDogData_Heading_Text_Bold = true;
inline constexpr QColor p_piDogData_List_Background_ColorA{0xFF, 0xFF, 0xFF};
inline constexpr QColor p_piDogData_List_Background_ColorB{0xF4, 0xF5, 0xF5};
inline constexpr QColor p_piDogData_List_Disabled_Text_Color{0x60, 0x60, 0x60};
inline constexpr QColor p_piDogData_List_Highlighted_Text_Color{0x00, 0x00, 0x00};
// DataGrid::applyAppLook gives this one colour to both the enabled and the disabled highlight, so
// changing it changes both.
inline constexpr QColor p_piDogData_List_Highlight_Color_LightBlue{0xC8, 0xE8, 0xFA};
inline constexpr bool p_piDogData_Paint_Empty_Rows = true;
inline constexpr bool p_piDogData_ScrollbarHorizontal = true;
inline constexpr bool p_piDogData_ScrollbarVertical = true;
inline constexpr bool p_piDogData_Uses_Alternating_Background_Colors = false;
inline constexpr bool p_piDogData_Uses_System_Colors = false;
inline constexpr bool p_piDogData_Uses_Theme_Highlight_Color = false;
// With true, a stored width of 100 takes 125 pixels at zoom 1.25; with false, zooming changes
// fonts and row heights but leaves the widths alone.
inline constexpr bool p_piDogData_ZoomScalesColumnWidths = true;
inline constexpr QColor p_piDogData_List_Disabled_Highlight_Color_LightBlue{0xC8, 0xE8, 0xFA};

} // namespace AppLook
