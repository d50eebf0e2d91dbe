#pragma once

// The grids' zoom sliders hold ten times the zoom: 12 shows the grid at 1.2.
namespace GridZoom
{
constexpr double forSlider(int sliderValue)
{
    return sliderValue / 10.0;
}
} // namespace GridZoom
