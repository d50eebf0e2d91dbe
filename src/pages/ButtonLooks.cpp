/*
 * Gives drawn buttons a shared look by filling in one face for each of three states: normal, hover
 * and disabled. One function sets fixed blue faces; the other asks the caller's function for the
 * caption of each state and colours it like the menu row. Both take the font from menu() and the
 * greys from blue().
 */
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

void ButtonLooks::setMenuFaces(
    CanvasButton *button, bool small, bool followsEnabled,
    const std::function<ButtonCaption(int width, int height, bool hover, bool enabled)> &caption)
{
    const MenuLook &look = menu();
    const BlueColors grey = blue();
    const QColor white(0xFF, 0xFF, 0xFF);
    const int w = button->width(), h = button->height();
    auto face = [&](bool hover, bool enabled, const QColor &fill, const QColor &captionColor) {
        const ButtonCaption c = caption(w, h, hover, enabled);
        // Each call sets the button's text, and the last one stays. The faces are built in the
        // order normal, disabled, hover, so a caption function whose words differ by state leaves
        // the hover words on the button.
        button->setCaption(c.caption);
        return CanvasButton::Face{fill, captionColor, c.pixelSize, c.bold, false, QPoint(c.x, c.y)};
    };
    button->setFontName(look.p_CanBtn_FontName);
    button->setCornerArc(small ? look.p_MenuButton_arcSize_small : look.p_MenuButton_arcSize);
    button->setFollowsFocus(false);
    button->setFace(CanvasButton::State::Normal, face(false, true, look.p_MenuButton_Background_Color_NoHover, white));
    button->setFace(CanvasButton::State::Disabled,
                    followsEnabled ? face(false, false, grey.disabledFill, grey.disabledCaption)
                                   : face(false, true, look.p_MenuButton_Background_Color_NoHover, white));
    button->setFace(CanvasButton::State::Hover, face(true, true, look.p_MenuButton_Background_Color_Hover, white));
    button->update();
}
