#pragma once

#include "pages/ButtonCaption.h"

#include <QColor>
#include <QPoint>
#include <QString>

#include <functional>

class CanvasButton;

// The looks the drawn buttons of the pages share.
namespace ButtonLooks
{

// The menu row's canvas-button look, shared by every window's menu-style buttons.
struct MenuLook {
    QColor p_MenuButton_Background_Color_NoHover{0x00, 0x7A, 0xE0};
    QColor p_MenuButton_Background_Color_Hover{0x68, 0xC3, 0xFD};
    int p_MenuButton_Caption_FontSize_Normal_NoHover = 20;
    int p_MenuButton_Caption_FontSize_Normal_Hover = 21;
    int p_MenuButton_Caption_FontSize_Small_NoHover = 12;
    int p_MenuButton_Caption_FontSize_Small_Hover = 14;
    int p_MenuButton_arcSize = 10;
    int p_MenuButton_arcSize_small = 5;
    QString p_CanBtn_FontName = QStringLiteral("Helvitica");
    int p_MenuButton_Caption_X_Offset_NoBold = 5;
    int p_MenuButton_Caption_Y_NoBold_Offset = 24;
    int p_MenuButton_Caption_X_Offset_Bold = 2;
    int p_MenuButton_Caption_Y_Bold_Offset = 25;
};
const MenuLook &menu();

// The blue buttons of the pages in the application's colours (their design values without an application
// object, as in the forms' own tests).
struct BlueColors {
    QColor fill{0x00, 0x96, 0xFF};
    QColor caption{0xFF, 0xFF, 0xFF};
    QColor disabledFill{0xD4, 0xD4, 0xD4};
    QColor disabledCaption{0x80, 0x80, 0x80};
};
BlueColors blue();

// A blue button's faces: the caption plain in `size` at `at` (start of its baseline), bold in `hoverSize` at
// `hoverAt` under the pointer or with the focus, grey at the plain place when disabled.
void setBlueFaces(CanvasButton *button, int cornerArc, int size, QPoint at, int hoverSize, QPoint hoverAt);

// A page button in the menu row's colours: blue, lighter under the pointer, with a white caption, and grey
// when disabled if it `followsEnabled` (else drawn as enabled); a small button has the smaller corners. The
// caption of each state is `caption(button width, button height, hover, enabled)`.
void setMenuFaces(CanvasButton *button, bool small, bool followsEnabled,
                  const std::function<ButtonCaption(int width, int height, bool hover, bool enabled)> &caption);

} // namespace ButtonLooks
