#include "JsonOutput.h"

#include <iostream>

namespace json {

Json Vector(const VOKMathVectorf& v) {
    return Json::array({v.x, v.y, v.z});
}

Json Viewpoint(const ViewpointState& state) {
    Json out = Json::object();
    out["eye"] = Vector(state.eye);
    out["view"] = Vector(state.view);
    out["up"] = Vector(state.up);
    out["right"] = Vector(state.right);
    out["focus"] = state.focus;
    out["projection"] = Vector(state.projection);
    return out;
}

void Print(const Json& value) {
    // Names and comments are the user's text: replace what is not UTF-8 rather than fail.
    std::cout << value.dump(2, ' ', false, Json::error_handler_t::replace) << '\n';
}

}  // namespace json
