#pragma once
// File extension → content type. The built-in table is laid over with the machine's registered
// types the first time a type is looked up; the table then stays fixed for the run.

#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace parcelot {

using RegisteredTypes = std::vector<std::pair<std::string, std::string>>; // extension, type
using RegisteredTypesSource = std::function<RegisteredTypes()>;

// Parses a media type ("type/subtype; key=value") into its lower-cased type and its parameters.
// Returns nothing when the text is not a media type.
struct MediaType {
    std::string type;
    std::vector<std::pair<std::string, std::string>> params;
};
std::optional<MediaType> parseMediaType(std::string_view text);

// The content type for a registered value, or nothing when it is to be skipped: the value does
// not parse, or it is a plain-text type registered for ".js". A "text/" type without a charset
// gets "charset=utf-8".
std::optional<std::string> acceptRegisteredType(std::string_view extension, std::string_view value);

class ContentTypes {
  public:
    explicit ContentTypes(RegisteredTypesSource registered = {});

    // The type for a file name's extension (from its last "."), looked up as written and then in
    // lower case; nothing when neither is known.
    std::optional<std::string> byName(std::string_view fileName) const;

  private:
    void build() const;

    RegisteredTypesSource registered_;
    mutable std::once_flag once_;
    mutable std::map<std::string, std::string, std::less<>> table_;
};

} // namespace parcelot
