//===- Colour.h - Colour codes for a terminal, and when to write them -----===//
//
// Colour is for people at a terminal: `auto` colours a stream only when it
// is a terminal (not TERM=dumb) and NO_COLOR is unset or empty, so no colour
// code reaches a pipe or a file unless `always` (or a bare --color) asks for
// it, or FORCE_COLOR does where NO_COLOR is unset, as other tools take it.
//
//===----------------------------------------------------------------------===//
#ifndef VORN_GPU_PIPELINES_TOOL_COLOUR_H
#define VORN_GPU_PIPELINES_TOOL_COLOUR_H

#include "Surroundings.h"

#include "quor/ArrayRef.h"

#include <string>
#include <string_view>

namespace vgp {
namespace tool {

enum class ColourChoice { Auto, Always, Never };

/// "auto", "always" or "never": what --color takes.
const char *colourChoiceName(ColourChoice choice);

/// Every choice, the default first.
quor::ArrayRef<ColourChoice> allColourChoices();

/// Sets surroundings.colourRefused and colourForced from the values of
/// NO_COLOR, FORCE_COLOR and TERM (each null when unset).
void readColourEnvironment(Surroundings &surroundings, const char *noColour,
                           const char *forceColour, const char *terminal);

/// Whether a stream gets colour codes under `choice`.
bool wantsColour(ColourChoice choice, bool streamIsTerminal, const Surroundings &surroundings);

/// The colours the tool writes.
enum class Colour { Error, Note, Removed, Added, Changed, Heading };

/// The code that turns `colour` on.
std::string colourOn(Colour colour);

/// The code that turns every colour off again.
std::string colourOff();

/// `text` between colourOn(colour) and colourOff().
std::string paint(std::string_view text, Colour colour);

/// `report` with the "error:" and "note:" that start its lines painted, and
/// the "error:" after the place (PATH:LINE:COLUMN) a line starts with.
std::string paintReportPrefixes(std::string_view report);

} // namespace tool
} // namespace vgp

#endif
