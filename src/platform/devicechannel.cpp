/*
 * Answers the device question for a desktop host: its one channel says "no" without waiting.
 */
#include "devicechannel.h"

namespace jel {

namespace {

class DesktopChannel final : public DeviceChannel {
public:
    QCoro::Task<bool> isTv() override { co_return false; }
};

} // namespace

std::unique_ptr<DeviceChannel> hostDeviceChannel() {
    return std::make_unique<DesktopChannel>();
}

} // namespace jel
