/*
 * Both calls read one cached answer from a single bridge run, and turn an absent result into an
 * exception carrying the bridge's failure text.
 */
#include "online/AndroidSharePlugin.h"

#include <stdexcept>

const engine::Platform::SharePluginAnswer& AndroidSharePlugin::Ran() {
  if (!ran_) {
    answer_ = engine::Platform::RunSharePlugin();
    ran_ = true;
  }
  return answer_;
}

int AndroidSharePlugin::Add() {
  const auto& a = Ran();
  if (!a.add) throw std::runtime_error("分享插件不可用：" + a.failure);
  return *a.add;
}

int AndroidSharePlugin::Share() {
  const auto& a = Ran();
  if (!a.share) throw std::runtime_error("分享插件不可用：" + a.failure);
  return *a.share;
}
