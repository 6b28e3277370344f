#pragma once
// The two sides of the link between the edit controller and its editors. The controller
// implements IEditorController; every editor implements IEditorListener and registers itself
// while it is open. Everything here runs on the message (UI) thread.
#include <cstddef>
#include <cstdint>
#include <string>

namespace bf {

// The kit as the controller last heard of it from the processor.
struct KitStatus
{
    std::string playing;   // the kit that plays; "" = the default kit
    bool loading = false;  // a chosen kit is still loading; `playing` plays meanwhile
    bool failed = false;   // the chosen kit loaded no piece; `playing` stays
};

// What the controller relays to each attached editor.
class IEditorListener
{
public:
    virtual ~IEditorListener() = default;
    // A parameter changed (host automation, the core, or another editor). id 0..2294.
    virtual void parameterChanged(int32_t id, float value) = 0;
    // A notification of the core ("idmessage2editor"): index 170..214, value.
    virtual void notificationReceived(int32_t index, float value) = 0;
    // A data block of the core ("senddte"): index 197, 198, 211, 212, 213.
    virtual void dataReceived(int32_t index, const uint8_t* bytes, int32_t size) = 0;
    // The host is the AU wrapper (told once, when the editor is created or attached).
    virtual void setAuWrapper(bool on) = 0;
    // The controller's editor-view switch is set: restore the parked view values.
    virtual void restoreView() = 0;
    // The kit status changed (see IEditorController::kitStatus).
    virtual void kitStatusChanged() {}
};

// What an editor asks of the controller.
class IEditorController
{
public:
    virtual ~IEditorController() = default;
    // "senddat": groove data for the core (index 0..6).
    virtual void sendData(int32_t index, const uint8_t* bytes, int32_t size) = 0;
    // "setmessage": a command for the core (index 168..214).
    virtual void sendCommand(int32_t index, float value) = 0;
    // "setparam" only: the processor changes, the host is not told.
    virtual void sendParameter(int32_t id, float value) = 0;
    // The value through the controller (and so to the host and the other editors), then
    // performEdit so that the host records it.
    virtual void setParameterNotify(int32_t id, float value) = 0;
    // The controller's normalised value of id; 0 for unknown ids.
    virtual float getParameter(int32_t id) = 0;
    // The display text of id's current value, NUL-terminated, at most size bytes.
    virtual void getParameterDisplay(int32_t id, char* text, size_t size) = 0;
    // Gesture brackets around setParameterNotify calls; id -1 (no parameter) is ignored.
    virtual void beginEdit(int32_t id) = 0;
    virtual void endEdit(int32_t id) = 0;
    // A message without attributes, e.g. "reqinstix", "idprogname4editor", "reqpitchnames".
    virtual void sendSimpleMessage(const char* id) = 0;
    // The host's knob mode: 0 circular, 1 relative circular, 2 linear.
    virtual int32_t knobMode() = 0;
    // Editor registration: attach sends the full-state request to the core.
    virtual void editorAttached(IEditorListener* editor) = 0;
    virtual void editorRemoved(IEditorListener* editor) = 0;
    // The editor's idle tick (every 10 ms while open): lets notifications raised on the
    // audio thread travel to the editors promptly.
    virtual void editorIdle() = 0;
    // The editor-view switch, parked in the controller while editors come and go.
    virtual void setEditorViewSwitch(bool on) = 0;
    virtual bool hostIsAuWrapper() const = 0;

    // The kit: ask the processor to play kit `name` ("" = the default kit); what plays now;
    // and, once, the name of a kit a project chose that could not be found ("" when there is
    // none or it was taken already).
    virtual void chooseKit(const std::string& name) { (void)name; }
    virtual KitStatus kitStatus() const { return {}; }
    virtual std::string takeMissingKit() { return {}; }
};

}  // namespace bf
