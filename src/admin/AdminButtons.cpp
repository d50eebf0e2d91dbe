/*
 * Dresses canvas buttons in the shared menu look. fileWindow turns three width divisors into
 * caption places, and apply turns such places into origins for the button's size and sets its
 * caption and three faces. Colours, fonts and the corner arc come from the menu look and AppLook,
 * so only caption, size and places vary between callers.
 */
#include "admin/AdminButtons.h"

#include "pages/ButtonLooks.h"
#include "platform/AppLook.h"
#include "platform/CanvasButton.h"

namespace AdminButtons
{

Places fileWindow(double disabledDivisor, double normalDivisor, double hoverDivisor)
{
    const ButtonGeometry::CaptionPlace normal{normalDivisor, -1, 0.75};
    // With divisors 0, 4 and 3.5 the disabled place is a copy of the normal one, at a divisor of
    // 4.
    return {normal,
            {hoverDivisor, -1, 0.78},
            disabledDivisor > 0 ? ButtonGeometry::CaptionPlace{disabledDivisor, -1, 0.75} : normal};
}

void apply(CanvasButton *button, const QString &caption, const Places &places)
{
    const ButtonLooks::MenuLook &look = ButtonLooks::menu();
    const QColor white = AppLook::p_colorWhite;
    const QColor offFill = AppLook::p_colorButtonDisabledBackground;
    const QColor offText = AppLook::p_colorButtonDisabledForeground;
    // The origins are worked out from the size at this moment, so a button resized later needs
    // apply again.
    const QSize size = button->size();
    using ButtonGeometry::captionOrigin;

    button->setCaption(caption);
    button->setFontName(look.p_CanBtn_FontName);
    button->setCornerArc(look.p_MenuButton_arcSize);
    button->setFace(CanvasButton::State::Normal, {look.p_MenuButton_Background_Color_NoHover, white,
                                                  look.p_MenuButton_Caption_FontSize_Normal_NoHover, false, false,
                                                  captionOrigin(size, places.normal)});
    button->setFace(CanvasButton::State::Hover,
                    {look.p_MenuButton_Background_Color_Hover, white, look.p_MenuButton_Caption_FontSize_Normal_Hover,
                     true, false, captionOrigin(size, places.hover)});
    button->setFace(CanvasButton::State::Disabled,
                    {offFill, offText, look.p_MenuButton_Caption_FontSize_Normal_NoHover, false, false,
                     captionOrigin(size, places.disabled.value_or(places.normal))});
}

} // namespace AdminButtons
