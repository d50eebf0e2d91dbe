#include "pages/ButtonLooks.h"

#include "platform/AppLook.h"
#include "platform/CanvasButton.h"

const ButtonLooks::MenuLook &ButtonLooks::menu()
{
    static const MenuLook look;
    return look;
}

ButtonLooks::BlueColors ButtonLooks::blue()
{
    return {AppLook::p_colorBlueOnBrown, AppLook::p_colorTextOnBlueButton, AppLook::p_colorButtonDisabledBackground,
            AppLook::p_colorButtonDisabledForeground};
}

void ButtonLooks::setBlueFaces(CanvasButton *button, int cornerArc, int size, QPoint at, int hoverSize, QPoint hoverAt)
{
    const BlueColors c = blue();
    button->setFontName(menu().p_CanBtn_FontName);
    button->setCornerArc(cornerArc);
    button->setFace(CanvasButton::State::Normal, {c.fill, c.caption, size, false, false, at});
    button->setFace(CanvasButton::State::Hover, {c.fill, c.caption, hoverSize, true, false, hoverAt});
    button->setFace(CanvasButton::State::Disabled, {c.disabledFill, c.disabledCaption, size, false, false, at});
}
