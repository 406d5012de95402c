#pragma once

#include "engine/Modifier.h"

namespace Morvex
{

/** The modifiers that are pure functions of a and b. */

/** a * b */
class ModMultiply : public Modifier { public: float modify (float a, float b) override; };

/** The smaller of a and b; a NaN input yields the other. */
class ModMin : public Modifier { public: float modify (float a, float b) override; };

/** The larger of a and b; a NaN input yields the other. */
class ModMax : public Modifier { public: float modify (float a, float b) override; };

/** (a + b) / 2 */
class ModAverage : public Modifier { public: float modify (float a, float b) override; };

/** |a| */
class ModAbs : public Modifier { public: float modify (float a, float b) override; };

/** |b - a| + b */
class ModAbsOffset : public Modifier { public: float modify (float a, float b) override; };

/** a / 2 + 1/2: bipolar to unipolar. */
class ModUnipolarize : public Modifier { public: float modify (float a, float b) override; };

/** 0 when b > a, else 1. */
class ModSwitch : public Modifier { public: float modify (float a, float b) override; };

/** 25^|a| * a * 0.04: 1 at 1, -0.1 at -0.5. */
class ModLinExp : public Modifier { public: float modify (float a, float b) override; };

/** 0.5255 * log10 (a + 0.0125) + 1, mirrored for negative a. */
class ModLinLog : public Modifier { public: float modify (float a, float b) override; };

/** |a| * a */
class ModQuadratic : public Modifier { public: float modify (float a, float b) override; };

/** a^3 */
class ModCubic : public Modifier { public: float modify (float a, float b) override; };

/** a quantised to 1/n steps, n = floor (|b| * 100) limited to 1..100; halves round away from 0. */
class ModStep : public Modifier { public: float modify (float a, float b) override; };

/** -1 - a for negative a, else 1 - a. */
class ModReverse : public Modifier { public: float modify (float a, float b) override; };

/** 0 when b > a, else a. */
class ModThreshold : public Modifier { public: float modify (float a, float b) override; };

/** 100 * a * b limited to -1..1. */
class ModSaturate : public Modifier { public: float modify (float a, float b) override; };

} // namespace Morvex
