#pragma once
/// \class VOKStoredFloat
/// The settings repository's rule for a number that is read as a 32-bit float: a float of the
/// file rounds to the nearest float and must not round beyond the largest one (infinities and
/// NaNs pass); a whole number must be held by the float exactly (16777217 is not). Readers of
/// other files that feed the repository (an import) ask here, so that what they take, a read
/// of the stored file would take as well.

#include <cstdint>

#include "VOKHostExport.h"

class VOKHOST_EXPORT VOKStoredFloat {
public:
    /// A float of the file as a 32-bit float; false, result unchanged, when it is finite but
    /// rounds beyond the largest float.
    static bool FromDouble(double value, float& result);
    /// A whole number of the file as a 32-bit float; false, result unchanged, unless the float
    /// holds it exactly.
    static bool FromWhole(std::int64_t value, float& result);
};
