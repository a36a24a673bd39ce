/*
 * Reads the store's delays, failure switches and products from JSON over a set of defaults. Small
 * typed readers share one pattern: an absent or null field leaves the target as it was, and a
 * wrong type throws with the source and field named. Parse runs them over the root and then over
 * each product row, where it also checks that ids are present and unique. One bad row rejects the
 * whole file, so no partial product list gets out.
 */
#include "engine/outside/LocalStoreSettings.h"

#include "engine/device/FileSystem.h"

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include <set>
#include <stdexcept>

namespace Engine {

namespace {
[[noreturn]] void Fail(std::string_view source, std::string_view field, std::string_view problem) {
    throw std::runtime_error(fmt::format("{}: {} {}", source, field, problem));
}

// Treats null like an absent field, so a setting can be blanked without deleting it. The pointer
// leads into the given object and must not outlive it.
const nlohmann::json* Find(const nlohmann::json& object, const char* field) {
    auto it = object.find(field);
    return it == object.end() || it->is_null() ? nullptr : &*it;
}

// On entry `out` holds the default, and it changes only after the value has passed. Negative
// numbers are allowed just for DisconnectAfterSeconds, where they mean never.
void ReadSeconds(const nlohmann::json& root, const char* field, double& out, std::string_view source,
                 bool allowNegative = false) {
    const nlohmann::json* value = Find(root, field);
    if (value == nullptr) return;
    if (!value->is_number() || (!allowNegative && value->get<double>() < 0.0)) {
        Fail(source, field, allowNegative ? "must be a number of seconds" : "must be 0 or more seconds");
    }
    out = value->get<double>();
}

// `where` is put before the field name in errors: "Products[2]." and "Available" give
// "Products[2].Available must be true or false". Root fields leave it empty. Numbers such as 0 and
// 1 are refused.
void ReadBool(const nlohmann::json& object, const char* field, bool& out, std::string_view source,
              std::string_view where = {}) {
    const nlohmann::json* value = Find(object, field);
    if (value == nullptr) return;
    if (!value->is_boolean()) Fail(source, fmt::format("{}{}", where, field), "must be true or false");
    out = value->get<bool>();
}

void ReadText(const nlohmann::json& object, const char* field, std::string& out, std::string_view source,
              std::string_view where) {
    const nlohmann::json* value = Find(object, field);
    if (value == nullptr) return;
    if (!value->is_string()) Fail(source, fmt::format("{}{}", where, field), "must be a text");
    out = value->get<std::string>();
}
}  // namespace

LocalStoreSettings LocalStoreSettings::Parse(std::string_view jsonText, std::string_view source) {
    nlohmann::json root = nlohmann::json::parse(jsonText, nullptr, false);
    if (root.is_discarded() || !root.is_object()) Fail(source, "(file)", "is not a JSON object");
    LocalStoreSettings settings;
    ReadSeconds(root, "ConnectSeconds", settings.ConnectSeconds, source);
    ReadSeconds(root, "ProductsFetchSeconds", settings.ProductsFetchSeconds, source);
    ReadSeconds(root, "PurchasesFetchSeconds", settings.PurchasesFetchSeconds, source);
    ReadSeconds(root, "PurchaseSeconds", settings.PurchaseSeconds, source);
    ReadSeconds(root, "DisconnectAfterSeconds", settings.DisconnectAfterSeconds, source, true);
    ReadBool(root, "ConnectThrows", settings.ConnectThrows, source);
    ReadBool(root, "ProductsFetchFails", settings.ProductsFetchFails, source);
    ReadBool(root, "PurchasesFetchFails", settings.PurchasesFetchFails, source);
    ReadBool(root, "ForceOffline", settings.ForceOffline, source);

    if (const nlohmann::json* products = Find(root, "Products")) {
        if (!products->is_array()) Fail(source, "Products", "must be a list");
        std::set<std::string> ids;
        for (size_t i = 0; i < products->size(); ++i) {
            const nlohmann::json& row = (*products)[i];
            // The index counts from 0, so the first product is Products[0] in messages.
            const std::string where = fmt::format("Products[{}].", i);
            if (!row.is_object()) Fail(source, fmt::format("Products[{}]", i), "must be an object");
            LocalStoreProduct product;
            ReadText(row, "Id", product.Id, source, where);
            // A missing Id leaves the text empty, so it is caught here together with an Id written
            // as "".
            if (product.Id.empty()) Fail(source, where + "Id", "must name the product");
            // insert reports false for an id already in the set. Ids must be unique because the
            // store looks products up by id and takes the first match.
            if (!ids.insert(product.Id).second) Fail(source, where + "Id", "repeats an earlier product");
            // Starts from the default kind's own name, so a row without Kind goes through the same
            // parsing as one that has it. This needs ToString and ParseStoreProductKind to agree
            // on that name.
            std::string kind = ToString(product.Kind);
            ReadText(row, "Kind", kind, source, where);
            auto parsed = ParseStoreProductKind(kind);
            if (!parsed) Fail(source, where + "Kind", "names no product kind");
            product.Kind = *parsed;
            ReadText(row, "PriceText", product.PriceText, source, where);
            ReadText(row, "CurrencyCode", product.CurrencyCode, source, where);
            // Optional like the other fields: a row without a price keeps 0.0, and an explicit 0
            // is accepted too.
            if (const nlohmann::json* price = Find(row, "Price")) {
                if (!price->is_number() || price->get<double>() < 0.0)
                    Fail(source, where + "Price", "must be 0 or more");
                product.Price = price->get<double>();
            }
            ReadBool(row, "Available", product.Available, source, where);
            // Added only after every field of the row has passed, in file order.
            settings.Products.push_back(std::move(product));
        }
    }
    return settings;
}

LocalStoreSettings LocalStoreSettings::Load(const std::filesystem::path& file) {
    std::optional<std::string> text = ReadFileText(file, 256 * 1024);
    // No text gives the defaults, but a file that exists and is empty goes on to Parse and throws,
    // since it holds no JSON object.
    if (!text) return LocalStoreSettings{};
    return Parse(*text, file.string());
}

}  // namespace Engine
