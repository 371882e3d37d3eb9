/*
 * Supplies the JavaScript that swaps the page's `Notification` class for one backed by the page
 * bridge. The script captures the bridge's `call` once, and each constructed notification sends
 * its options through it, then turns the settled promise into a `show` or `error` event. The
 * permission lives in one closure variable that starts as "default" and changes only through
 * `learn`. Without a bridge the script returns early and the page's own `Notification` stays.
 */
#include "desktop/notification_page_script.h"

namespace quillstone::desktop {

std::string notification_page_script() {
  // The title is written after the options are copied, so an `options.title` cannot override the
  // constructor's argument. A body of 5 is sent as "5", because the `notify` parser refuses a body
  // that is neither text nor null. Promise callbacks run after the constructor returns, so a page
  // can still set `onshow` in time. `show` means the command was accepted, not that the daemon
  // displayed anything.
  return R"JS((function () {
  'use strict';
  const bridge = globalThis.__QUILLSTONE_BRIDGE__;
  if (!bridge) return;
  const call = bridge.call;
  const define = Object.defineProperty;
  let permission = 'default';

  function learn(answer) {
    if (answer === true || answer === 'granted') permission = 'granted';
    else if (answer === false || answer === 'denied') permission = 'denied';
    return permission;
  }

  class Notification extends EventTarget {
    constructor(title, options) {
      super();
      if (arguments.length === 0) {
        throw new TypeError("Failed to construct 'Notification': 1 argument required, but only 0 present.");
      }
      const given = options === undefined || options === null ? {} : Object(options);
      const request = {};
      for (const key of Object.keys(given)) request[key] = given[key];
      if (request.body !== undefined && request.body !== null) request.body = String(request.body);
      request.title = String(title);
      for (const [name, value] of [['title', request.title], ['body', request.body === undefined ? '' : request.body],
                                   ['tag', given.tag === undefined ? '' : String(given.tag)],
                                   ['icon', given.icon === undefined ? '' : String(given.icon)],
                                   ['data', given.data === undefined ? null : given.data]]) {
        define(this, name, {value: value, enumerable: true});
      }
      this.onshow = null;
      this.onerror = null;
      this.onclick = null;
      this.onclose = null;
      const fire = (type) => {
        const event = new Event(type);
        const handler = this['on' + type];
        if (typeof handler === 'function') handler.call(this, event);
        this.dispatchEvent(event);
      };
      call('plugin:notification|notify', {options: request}).then(() => fire('show'), () => fire('error'));
    }

    close() {}

    static get permission() { return permission; }

    static requestPermission(callback) {
      const asked = call('plugin:notification|request_permission', {}).then(learn);
      if (typeof callback === 'function') asked.then(callback, function () {});
      return asked;
    }
  }

  define(globalThis, 'Notification', {value: Notification, writable: true, configurable: true, enumerable: false});
  call('plugin:notification|is_permission_granted', {}).then(learn, function () {});
})();
)JS";
}

}  // namespace quillstone::desktop
