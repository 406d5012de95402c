#pragma once

namespace brackvane::plugins
{

/** Colour ids of single frame components; the look-and-feels set some of them. */
namespace spectroscope_colour_ids
{
enum { spectrumColourId = 0x4000000 };
}

namespace spectrum_grid_colour_ids
{
enum { backgroundColourId = 0x4000010, gridLineColourId = 0x4000011, textColourId = 0x4000012 };
}

namespace gain_meter_colour_ids
{
enum { backgroundColourId = 0x4000020, meterColourId = 0x4000021, overColourId = 0x4000022, scaleColourId = 0x4000023 };
}

} // namespace brackvane::plugins
