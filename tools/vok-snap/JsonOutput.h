#pragma once
// --json output: keys in the order written, floats with the shortest text that reads back as
// the same 32-bit float, non-finite numbers as null, positions in model units, angles in
// degrees.

#include <nlohmann/json.hpp>
#include <string>

#include "SimulatedViewer.h"
#include "VOKMathVectorf.h"

using Json = nlohmann::basic_json<nlohmann::ordered_map, std::vector, std::string, bool,
                                  std::int64_t, std::uint64_t, float>;

namespace json {

Json Vector(const VOKMathVectorf& v);
// eye, view, up, right, focus, projection.
Json Viewpoint(const ViewpointState& state);
// Writes value to standard output, indented, with a final newline.
void Print(const Json& value);

}  // namespace json
