#pragma once
// The SDL audio output: opens the default device and feeds it from the mixer on SDL's
// audio thread. Headless runs open none; the mixer then follows real time by frames.
namespace eng {

class AudioDevice {
public:
    // Opens the default output device (float, stereo, 48 kHz or what the device offers).
    // False, a warning and no device when it cannot be opened; the game goes on silently.
    static bool Open();
    static void Close();
    static bool isOpen();
    static int sampleRate();  // 0 when closed
};

}  // namespace eng
