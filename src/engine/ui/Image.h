#pragma once
// A sprite (a named vector icon of the sprite atlas) or, without one, a plain
// rectangle, tinted by the colour. Filled images show only part of the sprite:
// a progress bar (horizontal or vertical) or a radial timer.
#include <string>

#include "engine/ui/Graphic.h"

namespace Engine::UI {

enum class ImageType { Simple, Filled };
enum class FillMethod { Horizontal, Vertical, Radial360 };
// Horizontal fills grow from Left or Right, vertical ones from Bottom or Top;
// radial fills start at that side of the centre.
enum class FillOrigin { Left, Right, Bottom, Top };

class Image final : public Graphic {
public:
    Image() : Graphic(true) {}
    explicit Image(std::string sprite, const Engine::Color& color = Engine::Color::White()) : Graphic(true) {
        SetSprite(std::move(sprite));
        SetColor(color);
    }

    const std::string& Sprite() const { return sprite; }
    void SetSprite(std::string value) { sprite = std::move(value); }
    bool PreserveAspect() const { return preserveAspect; }
    void SetPreserveAspect(bool value) { preserveAspect = value; }

    ImageType Type() const { return type; }
    void SetType(ImageType value) { type = value; }
    FillMethod GetFillMethod() const { return fillMethod; }
    void SetFillMethod(FillMethod value) { fillMethod = value; }
    FillOrigin GetFillOrigin() const { return fillOrigin; }
    void SetFillOrigin(FillOrigin value) { fillOrigin = value; }
    // 0 to 1, clamped.
    float FillAmount() const { return fillAmount; }
    void SetFillAmount(float value);
    bool FillClockwise() const { return fillClockwise; }
    void SetFillClockwise(bool value) { fillClockwise = value; }

private:
    std::string sprite;
    bool preserveAspect = false;
    ImageType type = ImageType::Simple;
    FillMethod fillMethod = FillMethod::Horizontal;
    FillOrigin fillOrigin = FillOrigin::Left;
    float fillAmount = 1;
    bool fillClockwise = true;
};

}  // namespace Engine::UI
