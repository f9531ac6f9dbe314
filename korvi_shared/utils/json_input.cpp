#include "korvi_shared/utils/json_input.h"

namespace korvi {

namespace {

struct TooDeep {};

}  // namespace

std::optional<Json> parseJsonInput(std::string_view text, int maxDepth) {
    // The callback sees every container open at the depth it opens; deeper ones stop the parse.
    const Json::parser_callback_t bound = [maxDepth](int depth, Json::parse_event_t event, Json&) {
        if ((event == Json::parse_event_t::object_start || event == Json::parse_event_t::array_start) && depth >= maxDepth)
            throw TooDeep{};
        return true;
    };
    try {
        Json value = Json::parse(text.begin(), text.end(), bound, true);
        if (value.is_discarded()) return std::nullopt;
        return value;
    } catch (const TooDeep&) {
        return std::nullopt;
    } catch (const Json::exception&) {
        return std::nullopt;
    }
}

}  // namespace korvi
