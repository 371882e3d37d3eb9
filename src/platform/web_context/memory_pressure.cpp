#include "platform/app/memory_budget.h"
#include "platform/web_context/web_context_private.h"

namespace quillstone::platform {

MemoryPressureSettings memory_pressure_settings(const MemoryBudget& budget, double poll_seconds) {
  MemoryPressureSettings settings(webkit_memory_pressure_settings_new());
  // The engine checks each value against the others as it is set: the limit
  // and the kill threshold first, so that the strict one fits between.
  webkit_memory_pressure_settings_set_memory_limit(settings.get(), static_cast<guint>(budget.limit_mb));
  webkit_memory_pressure_settings_set_kill_threshold(settings.get(), budget.kill);
  webkit_memory_pressure_settings_set_strict_threshold(settings.get(), budget.strict);
  webkit_memory_pressure_settings_set_conservative_threshold(settings.get(), budget.conservative);
  webkit_memory_pressure_settings_set_poll_interval(settings.get(), poll_seconds);
  return settings;
}

}  // namespace quillstone::platform
