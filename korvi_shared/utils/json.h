#pragma once
// One JSON type for every stored and wire form: it keeps member order and keeps
// integers apart from reals (15 stays 15, 50.0 stays 50.0).
#include <nlohmann/json.hpp>
#include <QString>

namespace korvi {

using Json = nlohmann::ordered_json;

inline Json toJson(const QString& s) { return Json(s.toStdString()); }
inline QString qstr(const std::string& s) { return QString::fromStdString(s); }
inline QString qstr(const Json& j) { return QString::fromStdString(j.get<std::string>()); }

}  // namespace korvi
