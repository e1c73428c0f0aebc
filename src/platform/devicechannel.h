#pragma once

#include <QCoroTask>
#include <memory>

namespace jel {

// The host's channel for questions about the device the player runs on.
class DeviceChannel {
public:
    virtual ~DeviceChannel() = default;
    // Whether the device is a television. May fail; callers treat a failure as "no".
    virtual QCoro::Task<bool> isTv() = 0;
};

// The channel of this host. Desktop hosts have no television mode of their own and always
// answer "no".
[[nodiscard]] std::unique_ptr<DeviceChannel> hostDeviceChannel();

} // namespace jel
