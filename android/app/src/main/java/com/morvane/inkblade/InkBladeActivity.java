package com.morvane.inkblade;

import org.libsdl.app.SDLActivity;

/**
 * The game's activity: SDL's, which loads the libraries below and runs the game's main (SDL_main in
 * libmain.so, the repository's CMake project built by the NDK) on its own thread.
 */
public class InkBladeActivity extends SDLActivity {
    @Override
    protected String[] getLibraries() {
        return new String[] {"SDL2", "SDL2_image", "SDL2_mixer", "SDL2_ttf", "main"};
    }
}
