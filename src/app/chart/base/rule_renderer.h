/*
 * Paints prepared rule lines through the caller's painter, keeping no state.
 */
#pragma once

class QPainter;

namespace vantorel {

struct RuleRenderData;

class RuleRenderer
{
public:
    void draw(QPainter &painter, const RuleRenderData &data, double dpr) const;
};

} // namespace vantorel
