#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
# The soak's notification service: org.freedesktop.Notifications on the session bus, recording
# every call with the moment it came (the clock it runs under, the soak's faked one) to LOG, and
# playing the user for the soak's messages ("Soak message SLOT"): slot % 3 == 0 is snoozed the
# first time it shows and confirmed when it comes back, slot % 3 == 1 is confirmed at once, and
# slot % 3 == 2 is left to its window.  Usage: soaknotes.py LOG
import sys, time
import dbus, dbus.service, dbus.mainloop.glib
from gi.repository import GLib

IFACE = "org.freedesktop.Notifications"


class Service(dbus.service.Object):
    def __init__(self, bus, log):
        super().__init__(bus, "/org/freedesktop/Notifications")
        self.log, self.next_id, self.snoozed = log, 0, set()

    def note(self, *words):
        self.log.write(f"{time.time():.3f} " + " ".join(str(w) for w in words) + "\n")
        self.log.flush()

    @dbus.service.method(IFACE, in_signature="susssasa{sv}i", out_signature="u")
    def Notify(self, app, replaces, icon, summary, body, actions, hints, timeout):
        self.next_id += 1
        nid = self.next_id
        words = str(body).split()
        slot = int(words[-1]) if len(words) == 3 and words[0] == "Soak" and words[-1].isdigit() else 0
        keys = [str(k) for k in actions[0::2]]
        choice = ""
        if slot and slot % 3 == 0:
            choice = "ok" if slot in self.snoozed else "snooze"
            if choice == "snooze":
                self.snoozed.add(slot)
            else:
                self.snoozed.discard(slot)
        elif slot and slot % 3 == 1:
            choice = "ok"
        self.note("notify", nid, slot, ",".join(keys), choice or "-")
        if choice and choice in keys:
            GLib.idle_add(self.invoke, nid, choice)
        return dbus.UInt32(nid)

    def invoke(self, nid, key):
        self.note("invoke", nid, key)
        self.ActionInvoked(dbus.UInt32(nid), key)
        return False

    @dbus.service.method(IFACE, in_signature="u", out_signature="")
    def CloseNotification(self, nid):
        self.note("close", int(nid))
        self.NotificationClosed(nid, dbus.UInt32(3))

    @dbus.service.method(IFACE, in_signature="", out_signature="as")
    def GetCapabilities(self):
        return ["actions", "body"]

    @dbus.service.method(IFACE, in_signature="", out_signature="ssss")
    def GetServerInformation(self):
        return ("soak notifications", "mivora bench", "1", "1.2")

    @dbus.service.signal(IFACE, signature="us")
    def ActionInvoked(self, nid, key):
        pass

    @dbus.service.signal(IFACE, signature="uu")
    def NotificationClosed(self, nid, reason):
        pass


dbus.mainloop.glib.DBusGMainLoop(set_as_default=True)
bus = dbus.SessionBus()
name = dbus.service.BusName(IFACE, bus, do_not_queue=True)
service = Service(bus, open(sys.argv[1], "a"))
GLib.MainLoop().run()
