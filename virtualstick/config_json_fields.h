// Strict reading of the virtual stick's JSON configuration: every value is
// read with its type and range, every object with the members it may have,
// and the first fault is kept with the path of its key, as in
// "multiplexes[0].plps[1].ts: missing". Nothing is cast into range: a value
// outside it is a fault.
#ifndef TAVELLO_VIRTUALSTICK_CONFIG_JSON_FIELDS_H
#define TAVELLO_VIRTUALSTICK_CONFIG_JSON_FIELDS_H

#include <QJsonObject>
#include <QJsonValue>

#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace tavello::vstick {

// The first fault met while reading a document, as one line: the key's path
// and what is wrong with its value. Later faults are not kept.
class ConfigFault {
public:
    void set(const std::string &keyPath, const std::string &what);
    bool any() const { return !text_.empty(); }
    const std::string &text() const { return text_; }

private:
    std::string text_;
};

// The members of one JSON object at its place in the document ("" for the
// top level). A read whose member is absent or faulty gives its fallback.
class JsonFields {
public:
    JsonFields(QJsonObject object, std::string path, ConfigFault *fault);

    // A member with another name is a fault ("unknown key"): in a
    // hand-written file it is most likely a typing error.
    void allowOnly(const std::vector<std::string_view> &keys);
    bool has(const char *key) const { return object_.contains(QLatin1String(key)); }
    QJsonValue value(const char *key) const { return object_.value(QLatin1String(key)); }
    // False, with a fault, when the member is absent.
    bool require(const char *key);
    void fail(const char *key, const std::string &what);

    // A whole number in [min, max], written as a JSON number or as a text
    // such as "0x2012".
    int64_t integer(const char *key, int64_t fallback, int64_t min, int64_t max);
    template <typename T>
    T number(const char *key, T fallback, T min = std::numeric_limits<T>::min(),
             T max = std::numeric_limits<T>::max()) {
        return static_cast<T>(integer(key, fallback, min, max));
    }
    std::vector<int64_t> integers(const char *key, int64_t min, int64_t max);
    std::string text(const char *key, const std::string &fallback = {});
    std::vector<std::string> texts(const char *key);
    bool flag(const char *key, bool fallback = false);
    // An absent member gives an empty object.
    JsonFields object(const char *key);
    std::vector<JsonFields> objects(const char *key);
    // The members of an object whose names are free, each an object.
    std::vector<std::pair<std::string, JsonFields>> namedObjects(const char *key);

    const std::string &path() const { return path_; }
    std::string keyPath(const char *key) const;

private:
    // The member when it is there and of the type; otherwise none (with a
    // fault for the wrong type).
    std::optional<QJsonValue> member(const char *key, QJsonValue::Type type);
    std::optional<int64_t> integerValue(const QJsonValue &value, const std::string &keyPath,
                                        int64_t min, int64_t max);

    QJsonObject object_;
    std::string path_;
    ConfigFault *fault_;
};

// The top-level object of a configuration file; none, with one line naming
// the file and what is wrong in *error, when the file cannot be read, is
// empty, is not JSON or holds no object.
std::optional<QJsonObject> readConfigObject(const std::string &path, std::string *error);
// The same for a text; the line names no file.
std::optional<QJsonObject> parseConfigObject(const QByteArray &json, std::string *error);

} // namespace tavello::vstick

#endif
