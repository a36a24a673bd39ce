#pragma once
// Thrown when the container cannot give what was asked: a required dependency that is not registered, a
// plain constructor value that the registration did not give, a dependency cycle, or a resolve on a scope
// that has been disposed. The message names the type asked for and who asked.

#include <stdexcept>
#include <string>

namespace Engine {

class ResolveException : public std::runtime_error {
public:
    ResolveException(const std::string& message, std::string missing, std::string requester)
        : std::runtime_error(message), _missing(std::move(missing)), _requester(std::move(requester)) {}

    // Simple name of the type that could not be given.
    const std::string& Missing() const { return _missing; }
    // Simple name of the type being built or injected when it was asked for; empty for a direct call.
    const std::string& Requester() const { return _requester; }

private:
    std::string _missing;
    std::string _requester;
};

}  // namespace Engine
