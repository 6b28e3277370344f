// The core's primary interface: its parameter, program and processing operations and its
// outgoing notifications. The slot order is fixed and must not change. All operations run on
// the thread that currently owns the core (the processor serialises access); text buffers hold
// at least kMaxTextLength bytes and are always NUL-terminated on return.
#pragma once

#include "engine/NoteEvent.h"

#include <cstdint>

namespace bf {

constexpr int32_t kMaxTextLength = 128;

class IMessageHost
{
public:
    virtual ~IMessageHost() = default;

    virtual void notify(int32_t kind, float value) = 0;                                    // 1
    virtual void setParameter(int32_t id, float value) = 0;                                // 2
    virtual float getParameter(int32_t id) = 0;                                            // 3
    virtual void getParameterLabel(int32_t id, char* text) = 0;                            // 4
    virtual void getParameterDisplay(int32_t id, char* text) = 0;                          // 5
    virtual void getParameterName(int32_t id, char* text) = 0;                             // 6
    virtual void getProgramNameIndexed(int32_t index, char* text) = 0;                     // 7
    virtual bool getEffectName(char* text) = 0;                                            // 8
    virtual bool getProductString(char* text) = 0;                                         // 9
    virtual int32_t reserved10() = 0;                                                      // 10
    virtual void sendDataToEditor(int32_t index, const uint8_t* bytes, int32_t size) = 0;  // 11
    virtual void process(float** inputs, float** outputs, int32_t frames) = 0;             // 12
    virtual void processReplacing(float** inputs, float** outputs, int32_t frames) = 0;    // 13
    virtual void setProgram(int32_t index) = 0;                                            // 14
    virtual void setProgramName(const char* text) = 0;                                     // 15
    virtual void getProgramName(char* text) = 0;                                           // 16
    virtual float getParameterValue(int32_t id) = 0;                                       // 17
    virtual void getParameterLabelText(int32_t id, char* text) = 0;                        // 18
    virtual void getParameterDisplayText(int32_t id, char* text) = 0;                      // 19
    virtual void getParameterNameText(int32_t id, char* text) = 0;                         // 20
    virtual void sendMidiOut(const NoteEvent& e) = 0;                                      // 21
    virtual void sendToEditor(int32_t index, float value) = 0;                             // 22
    virtual void sendValuesUpdate() = 0;                                                   // 23
    virtual void sendParamToEditor(int32_t id, float value) = 0;                           // 24
};

}  // namespace bf
