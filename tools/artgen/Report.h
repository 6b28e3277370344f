#pragma once
// Collects the first fatal problem met while generating (missing font, Cairo error, text that
// does not fit its box), naming the picture being painted.
// Thread: one generator thread.
#include <string>

namespace bf::artgen {

class Report
{
public:
    // Names the output the next messages belong to.
    void setContext(std::string name) { context_ = std::move(name); }
    const std::string& context() const { return context_; }

    // Records a problem; only the first one is kept.
    void fail(const std::string& message)
    {
        if (message_.empty()) {
            message_ = context_.empty() ? message : context_ + ": " + message;
        }
    }
    bool failed() const { return !message_.empty(); }
    const std::string& message() const { return message_; }

private:
    std::string context_;
    std::string message_;
};

}  // namespace bf::artgen
