#pragma once

#include "engine/dsp/PolynomialDrive.h"

namespace Morvex
{
struct QuadraticLaw;
}

/** Quadratic soft clipper: y = (h - a h |h|) m with h the input clipped to
    [-upper r, upper], upper = 1 / (2a) (100 below a = 0.005), make-up 2a + 1 (4a above 0.5). */
class Drive2ndOrder : public Morvex::PolynomialDrive<Morvex::QuadraticLaw>
{
};
