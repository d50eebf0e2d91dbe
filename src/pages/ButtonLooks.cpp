#include "pages/ButtonLooks.h"

#include "app/App.h"
#include "platform/CanvasButton.h"

const ButtonLooks::MenuLook &ButtonLooks::menu()
{
    static const MenuLook look;
    return look;
}

ButtonLooks::BlueColors ButtonLooks::blue()
{
    BlueColors c;
    if (const App *a = App::instance()) {
        c.fill = a->p_colorBlueOnBrown;
        c.caption = a->p_colorTextOnBlueButton;
        c.disabledFill = a->p_colorButtonDisabledBackground;
        c.disabledCaption = a->p_colorButtonDisabledForeground;
    }
    return c;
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
