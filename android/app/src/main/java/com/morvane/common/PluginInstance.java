package com.morvane.common;

import android.app.Activity;
import android.content.ActivityNotFoundException;
import android.content.Intent;
import android.content.pm.PackageManager;
import android.net.Uri;

import java.io.File;

/**
 * The game's own share plug-in: hands the newest screenshot the game saved ("kestruneScreenshot...png" in
 * its data folder, the app's internal files folder) to the TapTap store app's share screen. The picture
 * is served to the store app by {@link ScreenshotProvider}, read-only and for that one share.
 */
public class PluginInstance implements SharePlugin {
    static final String STORE_PACKAGE = "com.taptap";
    static final String SCREENSHOT_PREFIX = "kestruneScreenshot";

    private static Activity activity;
    private static int requests;

    public PluginInstance() {}

    /** The activity to share from; the game hands it over before every share. */
    public static void SetActivity(Activity current) {
        activity = current;
    }

    @Override
    public int Add() {
        synchronized (PluginInstance.class) {
            return ++requests;
        }
    }

    @Override
    public int Share() {
        final Activity from = activity;
        if (from == null) return NO_ACTIVITY;
        if (!installed(from, STORE_PACKAGE)) return STORE_APP_MISSING;
        final File shot = newestScreenshot(from.getFilesDir());
        if (shot == null) return NO_SCREENSHOT;

        final Uri picture = ScreenshotProvider.uriFor(from, shot);
        final Intent send = new Intent(Intent.ACTION_SEND)
                .setType("image/png")
                .putExtra(Intent.EXTRA_STREAM, picture)
                .setPackage(STORE_PACKAGE)
                .addFlags(Intent.FLAG_GRANT_READ_URI_PERMISSION | Intent.FLAG_ACTIVITY_NEW_TASK);
        if (send.resolveActivity(from.getPackageManager()) == null) return STORE_CANNOT_TAKE_PICTURES;
        try {
            from.startActivity(send);
            return SHARED;
        } catch (ActivityNotFoundException | SecurityException e) {
            return SHARE_FAILED;
        }
    }

    static boolean installed(Activity from, String packageName) {
        try {
            from.getPackageManager().getPackageInfo(packageName, 0);
            return true;
        } catch (PackageManager.NameNotFoundException e) {
            return false;
        }
    }

    /** The most recently written screenshot in the folder; null when there is none. */
    static File newestScreenshot(File folder) {
        final File[] shots = folder.listFiles(
                (dir, name) -> name.startsWith(SCREENSHOT_PREFIX) && name.endsWith(".png"));
        if (shots == null) return null;
        File newest = null;
        for (File f : shots) {
            if (f.isFile() && (newest == null || f.lastModified() > newest.lastModified())) newest = f;
        }
        return newest;
    }
}
