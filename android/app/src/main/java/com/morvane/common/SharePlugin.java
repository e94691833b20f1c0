package com.morvane.common;

/**
 * What the game calls on its share plug-in, from native code and by these names (engine/platform's
 * Android back end): it creates the plug-in with no arguments, calls {@link #Add()} and logs the answer,
 * hands the plug-in the current activity through the class's static {@code SetActivity(Activity)}, then
 * calls {@link #Share()} and acts on its answer.
 */
public interface SharePlugin {
    /** The screenshot went to the store app's share screen. */
    int SHARED = 0;
    /** The store app is not installed: the game opens the store page instead. */
    int STORE_APP_MISSING = -1;
    /** The game saved no screenshot the plug-in can find. */
    int NO_SCREENSHOT = 1;
    /** No activity was handed over to share from. */
    int NO_ACTIVITY = 2;
    /** The store app takes no shared pictures. */
    int STORE_CANNOT_TAKE_PICTURES = 3;
    /** Starting the share failed. */
    int SHARE_FAILED = 4;

    /** The number of share requests made in this run of the game, this one included (the game only logs it). */
    int Add();

    /**
     * Shares the newest screenshot the game saved. Answers {@link #SHARED}, {@link #STORE_APP_MISSING}, or
     * another code (the store app cannot share it).
     */
    int Share();
}
