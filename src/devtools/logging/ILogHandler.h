#pragma once
// Where the styled logger's accepted lines end up: the four kinds of the engine log and an optional
// context object (the scene object a line is about).

#include "devtools/logging/LogTypes.h"

#include <exception>
#include <string_view>

namespace Engine {
class Object;
}

namespace ZAV::Debugging {

class ILogHandler {
public:
    virtual ~ILogHandler() = default;
    // `format` is a composite format whose one placeholder "{0}" stands for `message`.
    virtual void LogFormat(LogType type, const Engine::Object* context, std::string_view format,
                           std::string_view message) = 0;
    virtual void LogException(const std::exception_ptr& exception, const Engine::Object* context) = 0;
};

// Hands every line to Engine::Log; the context is not part of an engine log line.
class EngineLogHandler final : public ILogHandler {
public:
    void LogFormat(LogType type, const Engine::Object* context, std::string_view format,
                   std::string_view message) override;
    void LogException(const std::exception_ptr& exception, const Engine::Object* context) override;
};

}  // namespace ZAV::Debugging
