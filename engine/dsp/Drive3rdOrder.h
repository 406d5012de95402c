#pragma once

#include "engine/dsp/PolynomialDrive.h"

namespace Morvex
{
struct CubicLaw;
}

/** Cubic soft clipper: y = (h - a h^3) m with h the input clipped to [-upper r, upper],
    upper = 1 / sqrt(3a) (1 up to a = 1/3), make-up a + 1 (2 sqrt(a) from a = 1). */
class Drive3rdOrder : public Morvex::PolynomialDrive<Morvex::CubicLaw>
{
};
