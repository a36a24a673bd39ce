#pragma once
// Pools of short praise messages with weights, and the rules that say which pool fits an event given as
// cleared lines, a full-board clear or a combo count. Read-side rules (weights at least 0, a combo minimum
// below 2 meaning 1, a maximum of 0 meaning no bound) are applied by the accessors, not by authoring.

#include <string>
#include <vector>

namespace ZAV::Runtime::Core {

enum class LineClearCategory {
    None = 0,
    SingleLine = 1,
    TwoLines = 2,
    ThreeLines = 3,
    FourLines = 4,
    FullBoardClear = 5
};

class WeightedMessage {
public:
    WeightedMessage() = default;
    WeightedMessage(std::string text, int weight) : _text(std::move(text)), _weight(weight) {}
    const std::string& Text() const { return _text; }
    int Weight() const { return _weight < 0 ? 0 : _weight; }

private:
    std::string _text;
    int _weight = 0;
};

class LineClearFeedbackEntry {
public:
    LineClearFeedbackEntry() = default;
    LineClearFeedbackEntry(LineClearCategory category, std::vector<WeightedMessage> pool)
        : _category(category), _pool(std::move(pool)) {}
    LineClearCategory Category() const { return _category; }
    const std::vector<WeightedMessage>& Pool() const { return _pool; }

private:
    LineClearCategory _category = LineClearCategory::None;
    std::vector<WeightedMessage> _pool;
};

class ComboFeedbackEntry {
public:
    ComboFeedbackEntry() = default;
    ComboFeedbackEntry(int minCombo, int maxCombo, std::vector<WeightedMessage> pool)
        : _minCombo(minCombo), _maxCombo(maxCombo), _pool(std::move(pool)) {}
    int MinCombo() const { return _minCombo < 2 ? 1 : _minCombo; }
    // 0: no upper bound.
    int MaxCombo() const { return _maxCombo < 0 ? 0 : _maxCombo; }
    const std::vector<WeightedMessage>& Pool() const { return _pool; }
    bool Matches(int combo) const { return combo >= MinCombo() && (MaxCombo() == 0 || combo <= MaxCombo()); }

private:
    int _minCombo = 1;
    int _maxCombo = 0;
    std::vector<WeightedMessage> _pool;
};

class LineClearCondition {
public:
    LineClearCondition() = default;
    explicit LineClearCondition(std::vector<LineClearCategory> categories) : _categories(std::move(categories)) {}
    bool Matches(int linesCleared, bool isFullBoardClear) const;
    const std::vector<LineClearCategory>& Categories() const { return _categories; }

private:
    std::vector<LineClearCategory> _categories;
};

class SelectionRule {
public:
    SelectionRule() = default;
    SelectionRule(LineClearCondition condition, float lineClearWeight, float comboWeight)
        : _condition(std::move(condition)), _lineClearWeight(lineClearWeight), _comboWeight(comboWeight) {}
    const LineClearCondition& Condition() const { return _condition; }
    float LineClearWeight() const { return _lineClearWeight < 0.f ? 0.f : _lineClearWeight; }
    float ComboWeight() const { return _comboWeight < 0.f ? 0.f : _comboWeight; }

private:
    LineClearCondition _condition;
    float _lineClearWeight = 0.f;
    float _comboWeight = 0.f;
};

class InGameFeedbackConfig {
public:
    std::vector<LineClearFeedbackEntry> _lineClearFeedback;
    std::vector<ComboFeedbackEntry> _comboFeedback;
    std::vector<SelectionRule> _selectionRules;

    // Copies, so a caller cannot change the asset through them.
    std::vector<SelectionRule> GetSelectionRulesSnapshot() const { return _selectionRules; }
    std::vector<LineClearFeedbackEntry> GetLineClearFeedbackSnapshot() const { return _lineClearFeedback; }
    std::vector<ComboFeedbackEntry> GetComboFeedbackSnapshot() const { return _comboFeedback; }

    static LineClearCategory ResolveCategory(int linesCleared, bool isFullBoardClear);
};

}  // namespace ZAV::Runtime::Core
