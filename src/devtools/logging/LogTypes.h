#pragma once
// The vocabulary of the styled developer logger: how a line is wrapped and which filter group it is in.

#include <memory>
#include <string>
#include <vector>

namespace ZAV::Debugging {

enum class LogStyle { Default = 0, Lines = 1, Stars = 2 };
enum class LogCategory { Default = 0, Important = 1, Not_Important = 2 };
enum class TextFormat { Default = 0, Bold = 1, Italic = 2, Bold_Italic = 3 };
enum class TextColor { Default = 0, Red = 1, Blue = 2, Yellow = 3, Green = 4 };
enum class TextSize { Default = 0, Large = 1, Small = 2 };
// Declared for callers that want to name a kind; the logger itself picks the kind by the call.
enum class LogType { Default = 0, Warning = 1, Error = 2, Exception = 3 };

struct StyleSettings {
    LogStyle logStyle = LogStyle::Default;
    TextFormat textFormat = TextFormat::Default;
    TextColor textColor = TextColor::Default;
    TextSize textSize = TextSize::Default;
};

// The logger takes these objects over rather than copying them, so a settings asset that changes its list
// later is seen by the logger at once.
struct FilterSettings {
    std::shared_ptr<std::vector<LogCategory>> visibleLogCategories = std::make_shared<std::vector<LogCategory>>(
        std::vector<LogCategory>{LogCategory::Default, LogCategory::Important, LogCategory::Not_Important});
    std::shared_ptr<std::vector<std::string>> blockedTags = std::make_shared<std::vector<std::string>>();
};

}  // namespace ZAV::Debugging
