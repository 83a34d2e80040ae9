// The phone as the page sees it: its battery and its number format.
mergeInto(LibraryManager.library, {
  $matineeDevice: { battery: -1, asked: false },

  // The last battery level known, 0 to 1, or -1; the first call starts asking.
  matineeDeviceBattery__deps: ["$matineeDevice"],
  matineeDeviceBattery: function () {
    var d = matineeDevice;
    if (!d.asked) {
      d.asked = true;
      if (navigator.getBattery) {
        navigator.getBattery().then(function (battery) {
          var update = function () { d.battery = battery.level; };
          update();
          battery.addEventListener("levelchange", update);
        }).catch(function () { d.battery = -1; });
      }
    }
    return d.battery;
  },

  // The decimal separator of the user's locale, as a character code.
  matineeDeviceDecimalSeparator: function () {
    try {
      var parts = new Intl.NumberFormat(undefined).formatToParts(1.5);
      for (var i = 0; i < parts.length; i++) {
        if (parts[i].type === "decimal" && parts[i].value.length === 1) return parts[i].value.charCodeAt(0);
      }
    } catch (e) {}
    return 46;
  },

  // The local time of day: out = [hour, minute, second].
  matineeDeviceLocalTime: function (out) {
    var now = new Date();
    HEAP32[out >> 2] = now.getHours();
    HEAP32[(out >> 2) + 1] = now.getMinutes();
    HEAP32[(out >> 2) + 2] = now.getSeconds();
  },
});
