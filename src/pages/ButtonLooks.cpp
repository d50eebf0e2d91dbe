#include "pages/ButtonLooks.h"

#include "app/App.h"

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
