#pragma once
// An on-screen panel of developer entries, grouped, each removed again by disposing the handle its
// registration gave back. Outside development builds every registration is a no-op.

#include <functional>
#include <memory>
#include <string>

namespace ZAV::Runtime::Services::Debugging {

class IDisposable {
public:
    virtual ~IDisposable() = default;
    virtual void Dispose() = 0;
};

class IDebugPanelService {
public:
    using Handle = std::shared_ptr<IDisposable>;
    virtual ~IDebugPanelService() = default;

    virtual Handle RegisterButton(const std::string& label, std::function<void()> onClick,
                                  const std::string& group = "") = 0;
    virtual Handle RegisterLabel(const std::string& label, const std::string& group = "") = 0;
    // The value is asked for at every draw.
    virtual Handle RegisterValue(const std::string& label, std::function<std::string()> valueProvider,
                                 const std::string& group = "") = 0;
    // Editable; each edit is reported once with the new text.
    virtual Handle RegisterTextArea(const std::string& label, const std::string& initialValue,
                                    std::function<void(const std::string&)> onChanged = nullptr,
                                    const std::string& group = "") = 0;
    // Read-only, showing the provider's text at every draw.
    virtual Handle RegisterTextArea(const std::string& label, std::function<std::string()> valueProvider,
                                    const std::string& group = "") = 0;
};

}  // namespace ZAV::Runtime::Services::Debugging
