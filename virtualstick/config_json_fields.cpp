/*
 * Parses JSON text into a top-level object and reads its members with checks of type and range.
 * readConfigObject loads a file and hands its bytes to parseConfigObject; the object found can
 * then be wrapped in a JsonFields and read key by key. Nested readers made by object, objects and
 * namedObjects carry a longer key path but share one ConfigFault, so a fault deep in the document
 * lands in the same place. Reading goes on after a fault with fallbacks or left-out items, so the
 * caller has to look at the ConfigFault before it uses the values.
 */
#include "config_json_fields.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonParseError>

#include <algorithm>
#include <cmath>

namespace tavello::vstick {

namespace {

// Long texts are cut when they are shown in a fault.
constexpr int kShownTextLength = 40;

const char *typeName(QJsonValue::Type type) {
    switch (type) {
    case QJsonValue::Null:
        return "null";
    case QJsonValue::Bool:
        return "true or false";
    case QJsonValue::Double:
        return "a number";
    case QJsonValue::String:
        return "a text";
    case QJsonValue::Array:
        return "an array";
    case QJsonValue::Object:
        return "an object";
    case QJsonValue::Undefined:
        break;
    }
    // Undefined leaves the switch with break and ends here, as would a value outside the
    // enumerators.
    return "nothing";
}

// Seventeen significant digits tell two different doubles apart, so a value just beyond a limit is
// not shown rounded onto it; 0.1 comes out as 0.10000000000000001.
std::string shown(double number) {
    return QString::number(number, 'g', 17).toStdString();
}

// A value as a fault shows it: numbers and short texts as written, other
// values by their type.
std::string shown(const QJsonValue &value) {
    if (value.isDouble()) {
        return shown(value.toDouble());
    }
    if (value.isBool()) {
        return value.toBool() ? "true" : "false";
    }
    if (value.isString()) {
        const QString text = value.toString();
        return "\"" + text.left(kShownTextLength).toStdString() +
               (text.size() > kShownTextLength ? "...\"" : "\"");
    }
    return typeName(value.type());
}

std::string rangeText(int64_t min, int64_t max) {
    return "(" + std::to_string(min) + " to " + std::to_string(max) + ")";
}

// Line and column (from 1) of a byte offset in the text.
std::string placeOf(const QByteArray &text, int offset) {
    offset = std::clamp(offset, 0, static_cast<int>(text.size()));
    const QByteArray before = text.left(offset);
    const int line = static_cast<int>(before.count('\n')) + 1;
    const int column = offset - (before.lastIndexOf('\n') + 1) + 1;
    return "line " + std::to_string(line) + ", column " + std::to_string(column);
}

} // namespace

// Control bytes are compared as unsigned char; where char is signed, the bytes of UTF-8 letters
// would otherwise be negative and be replaced too.
void ConfigFault::set(const std::string &keyPath, const std::string &what) {
    if (any()) {
        return;
    }
    // The separator alone makes text_ non-empty, so any() turns true even for an empty path and
    // message.
    text_ = keyPath + ": " + what;
    // One line, whatever the file's keys and texts hold.
    std::replace_if(
        text_.begin(), text_.end(), [](char c) { return static_cast<unsigned char>(c) < 0x20; },
        '?');
}

// The fault is used without a null test and is not owned: it must exist and outlive this reader
// and those derived from it.
JsonFields::JsonFields(QJsonObject object, std::string path, ConfigFault *fault)
    : object_(std::move(object)), path_(std::move(path)), fault_(fault) {}

// Path "multiplexes[0]" and key "ts" give "multiplexes[0].ts"; at the top level the key stands
// alone, without a leading dot.
std::string JsonFields::keyPath(const char *key) const {
    return path_.empty() ? key : path_ + "." + key;
}

void JsonFields::fail(const char *key, const std::string &what) {
    fault_->set(keyPath(key), what);
}

void JsonFields::allowOnly(const std::vector<std::string_view> &keys) {
    for (auto member = object_.begin(); member != object_.end(); ++member) {
        const std::string name = member.key().toStdString();
        if (std::find(keys.begin(), keys.end(), name) == keys.end()) {
            fail(name.c_str(), "unknown key");
            // Further unknown keys would not be kept anyway. Which one is met first follows the
            // order of QJsonObject, not that of the file.
            return;
        }
    }
}

// Tests presence only: a member holding null passes here, and its type is left to the typed read.
bool JsonFields::require(const char *key) {
    if (has(key)) {
        return true;
    }
    fail(key, "missing");
    return false;
}

// Callers turn an absent and a mistyped member alike into their fallback, so a key that must be
// there needs require as well.
std::optional<QJsonValue> JsonFields::member(const char *key, QJsonValue::Type type) {
    if (!has(key)) {
        return std::nullopt;
    }
    const QJsonValue value = object_.value(QLatin1String(key));
    if (value.type() != type) {
        fail(key, std::string("expected ") + typeName(type) + ", found " + shown(value));
        return std::nullopt;
    }
    return value;
}

// A text is tried as a 64-bit integer first, which is exact, and only then as a double. Numbers
// held as double must be finite, in range and whole before the cast at the end.
std::optional<int64_t> JsonFields::integerValue(const QJsonValue &value, const std::string &keyPath,
                                                int64_t min, int64_t max) {
    double number = 0;
    if (value.isDouble()) {
        number = value.toDouble();
    } else if (value.isString()) {
        bool ok = false;
        const QString text = value.toString();
        // Base 0 takes the base from the prefix: "0x2012" gives 8210, and a leading zero means
        // octal, so "010" gives 8.
        const qlonglong parsed = text.toLongLong(&ok, 0);
        if (ok) {
            if (parsed < min || parsed > max) {
                fault_->set(keyPath, shown(value) + " is out of range " + rangeText(min, max));
                return std::nullopt;
            }
            return parsed;
        }
        // Takes texts such as "1e3", which becomes 1000, or "12.5", which the test for whole
        // numbers refuses further down.
        number = text.toDouble(&ok);
        if (!ok) {
            fault_->set(keyPath, "expected a whole number, found " + shown(value));
            return std::nullopt;
        }
    } else {
        fault_->set(keyPath, "expected a whole number, found " + shown(value));
        return std::nullopt;
    }
    // A NaN compares false with both limits, so without isfinite it would pass as in range.
    if (!std::isfinite(number) || number < static_cast<double>(min) ||
        number > static_cast<double>(max)) {
        fault_->set(keyPath, shown(value) + " is out of range " + rangeText(min, max));
        return std::nullopt;
    }
    // 5.0 equals its floor and is accepted as 5; 5.5 is refused rather than rounded.
    if (number != std::floor(number)) {
        fault_->set(keyPath, shown(value) + " is not a whole number");
        return std::nullopt;
    }
    return static_cast<int64_t>(number);
}

// The fallback is returned as given, without a check against min and max.
int64_t JsonFields::integer(const char *key, int64_t fallback, int64_t min, int64_t max) {
    if (!has(key)) {
        return fallback;
    }
    return integerValue(object_.value(QLatin1String(key)), keyPath(key), min, max)
        .value_or(fallback);
}

// Faulty items are left out, so the result can be shorter than the array and its indices need not
// match those in the file.
std::vector<int64_t> JsonFields::integers(const char *key, int64_t min, int64_t max) {
    std::vector<int64_t> result;
    const QJsonArray array = member(key, QJsonValue::Array).value_or(QJsonArray()).toArray();
    for (int i = 0; i < array.size(); ++i) {
        const std::optional<int64_t> value =
            integerValue(array[i], keyPath(key) + "[" + std::to_string(i) + "]", min, max);
        if (value) {
            result.push_back(*value);
        }
    }
    return result;
}

// An empty text in the file counts as a value and does not bring in the fallback.
std::string JsonFields::text(const char *key, const std::string &fallback) {
    const std::optional<QJsonValue> value = member(key, QJsonValue::String);
    return value ? value->toString().toStdString() : fallback;
}

std::vector<std::string> JsonFields::texts(const char *key) {
    std::vector<std::string> result;
    const QJsonArray array = member(key, QJsonValue::Array).value_or(QJsonArray()).toArray();
    for (int i = 0; i < array.size(); ++i) {
        if (!array[i].isString()) {
            fault_->set(keyPath(key) + "[" + std::to_string(i) + "]",
                        "expected a text, found " + shown(array[i]));
            continue;
        }
        result.push_back(array[i].toString().toStdString());
    }
    return result;
}

// Only JSON true and false are taken; 0, 1 or "true" as a text are faults and give the fallback.
bool JsonFields::flag(const char *key, bool fallback) {
    const std::optional<QJsonValue> value = member(key, QJsonValue::Bool);
    return value ? value->toBool() : fallback;
}

// A member of the wrong type also gives an empty object, after its fault is recorded.
JsonFields JsonFields::object(const char *key) {
    const QJsonValue value = member(key, QJsonValue::Object).value_or(QJsonObject());
    return JsonFields(value.toObject(), keyPath(key), fault_);
}

std::vector<JsonFields> JsonFields::objects(const char *key) {
    std::vector<JsonFields> result;
    const QJsonArray array = member(key, QJsonValue::Array).value_or(QJsonArray()).toArray();
    for (int i = 0; i < array.size(); ++i) {
        const std::string itemPath = keyPath(key) + "[" + std::to_string(i) + "]";
        if (!array[i].isObject()) {
            fault_->set(itemPath, "expected an object, found " + shown(array[i]));
            continue;
        }
        result.emplace_back(array[i].toObject(), itemPath, fault_);
    }
    return result;
}

std::vector<std::pair<std::string, JsonFields>> JsonFields::namedObjects(const char *key) {
    std::vector<std::pair<std::string, JsonFields>> result;
    JsonFields named = object(key);
    for (auto member = named.object_.begin(); member != named.object_.end(); ++member) {
        const std::string name = member.key().toStdString();
        // object checks the type here, so a member that is no object stays in the result with an
        // empty reader, whereas objects leaves such an item out.
        result.emplace_back(name, named.object(name.c_str()));
    }
    return result;
}

// error must point to a string; it is written only on failure. Whitespace alone counts as an empty
// file.
std::optional<QJsonObject> parseConfigObject(const QByteArray &json, std::string *error) {
    if (json.trimmed().isEmpty()) {
        *error = "empty file, not JSON";
        return std::nullopt;
    }
    QJsonParseError parseError{};
    const QJsonDocument document = QJsonDocument::fromJson(json, &parseError);
    if (parseError.error != QJsonParseError::NoError) {
        *error = "not JSON, " + parseError.errorString().toStdString() + " at " +
                 placeOf(json, parseError.offset);
        return std::nullopt;
    }
    // A top-level array is valid JSON and gets this far.
    if (!document.isObject()) {
        *error = "not a JSON object";
        return std::nullopt;
    }
    return document.object();
}

std::optional<QJsonObject> readConfigObject(const std::string &path, std::string *error) {
    QFile file(QString::fromStdString(path));
    if (!file.open(QIODevice::ReadOnly)) {
        *error = path + ": cannot be read (" + file.errorString().toStdString() + ")";
        return std::nullopt;
    }
    std::optional<QJsonObject> object = parseConfigObject(file.readAll(), error);
    // parseConfigObject has already filled *error, which knows no file name, so the path is put in
    // front of it.
    if (!object) {
        *error = path + ": " + *error;
    }
    return object;
}

} // namespace tavello::vstick
