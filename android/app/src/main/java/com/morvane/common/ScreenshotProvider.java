package com.morvane.common;

import android.content.ContentProvider;
import android.content.ContentValues;
import android.content.Context;
import android.database.Cursor;
import android.database.MatrixCursor;
import android.net.Uri;
import android.os.ParcelFileDescriptor;
import android.provider.OpenableColumns;

import java.io.File;
import java.io.FileNotFoundException;

/**
 * Serves the game's screenshots, read-only, to the app a share is granted to (content://PACKAGE.screenshots/
 * NAME); nothing but a "kestruneScreenshot...png" file directly in the app's files folder is served.
 */
public class ScreenshotProvider extends ContentProvider {
    static Uri uriFor(Context context, File shot) {
        return new Uri.Builder()
                .scheme("content")
                .authority(context.getPackageName() + ".screenshots")
                .appendPath(shot.getName())
                .build();
    }

    private File fileFor(Uri uri) throws FileNotFoundException {
        final String name = uri.getLastPathSegment();
        if (name == null || name.contains("/") || !name.startsWith(PluginInstance.SCREENSHOT_PREFIX)
                || !name.endsWith(".png")) {
            throw new FileNotFoundException("not a screenshot: " + uri);
        }
        final File f = new File(getContext().getFilesDir(), name);
        if (!f.isFile()) throw new FileNotFoundException("no such screenshot: " + name);
        return f;
    }

    @Override
    public boolean onCreate() {
        return true;
    }

    @Override
    public String getType(Uri uri) {
        return "image/png";
    }

    @Override
    public ParcelFileDescriptor openFile(Uri uri, String mode) throws FileNotFoundException {
        if (!"r".equals(mode)) throw new FileNotFoundException("screenshots are read-only");
        return ParcelFileDescriptor.open(fileFor(uri), ParcelFileDescriptor.MODE_READ_ONLY);
    }

    @Override
    public Cursor query(Uri uri, String[] projection, String selection, String[] selectionArgs, String sortOrder) {
        final File f;
        try {
            f = fileFor(uri);
        } catch (FileNotFoundException e) {
            return null;
        }
        final String[] columns = {OpenableColumns.DISPLAY_NAME, OpenableColumns.SIZE};
        final MatrixCursor c = new MatrixCursor(columns, 1);
        c.addRow(new Object[] {f.getName(), f.length()});
        return c;
    }

    @Override
    public Uri insert(Uri uri, ContentValues values) {
        throw new UnsupportedOperationException("screenshots are read-only");
    }

    @Override
    public int update(Uri uri, ContentValues values, String selection, String[] selectionArgs) {
        throw new UnsupportedOperationException("screenshots are read-only");
    }

    @Override
    public int delete(Uri uri, String selection, String[] selectionArgs) {
        throw new UnsupportedOperationException("screenshots are read-only");
    }
}
