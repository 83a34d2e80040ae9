// Where the browser tests find things: the storage screen's controls in its canvas units, as
// app/scenes/storage_access_scene.cpp and the popups lay them out, fitted to the page as the renderer
// fits them; and the headset scenes' targets as points seen from the viewer, as app/scenes/*.cpp
// place them, turned into the head's direction and then into the orientation sensor's angles.

// The storage screen's canvas: a portrait phone screen, y up from its bottom.
const canvas = { width: 1080, height: 1920 };

export const storage = {
  chooseVideos: { x: 540, y: 560 },
  chooseSubtitles: { x: 540, y: 740 },
  skipSubtitles: { x: 540, y: 540 },
  // The house advertisement's close button, 370 under the middle.
  closeAdvertisement: { x: 540, y: 590 },
  // The paid edition's offer: "Not now", right of and under the middle of its popup.
  offerNotNow: { x: 740, y: 780 },
  // The left part of the first row of the picked films, where its picture is: the list is 1000 wide
  // and 360 high, 100 over the middle, its rows 112 high from its top.
  firstPickedPicture: { x: 40, y: 1128, width: 360, height: 112 },
};

// The canvas scaled to fit the page and centred, as the renderer's screen fit does.
function fit(page) {
  const scale = Math.min(page.width / canvas.width, page.height / canvas.height);
  return {
    scale,
    x: (page.width - canvas.width * scale) / 2,
    y: (page.height - canvas.height * scale) / 2,
  };
}

/// A canvas point as a point of the page (CSS pixels, y down).
export function canvasPoint(point, page) {
  const f = fit(page);
  return { x: f.x + point.x * f.scale, y: page.height - (f.y + point.y * f.scale) };
}

/// A canvas rectangle (its bottom left corner, y up) as a rectangle of the page.
export function canvasRect(rect, page) {
  const topLeft = canvasPoint({ x: rect.x, y: rect.y + rect.height }, page);
  const f = fit(page);
  return { x: topLeft.x, y: topLeft.y, width: rect.width * f.scale, height: rect.height * f.scale };
}

const degrees = (radians) => (radians * 180) / Math.PI;
const radians = (degrees) => (degrees * Math.PI) / 180;

// A point of the theatre's control bar, `u` and `v` of its units right of and above its middle, seen
// from the seat: the bar is 1.02 m ahead and 0.47 m down, tilted to face the eyes.
function barPoint(u, v) {
  const tilt = Math.atan2(0.47, 1.02);
  const unit = 0.85 / 1000;
  return { x: u * unit, y: -0.47 + v * unit * Math.cos(tilt), z: 1.02 + v * unit * Math.sin(tilt) };
}

export const headset = {
  // Metres from the middle of the eyes: x right, y up, z ahead of the scene's home view.
  // The first tile, and the star in its top right corner.
  movieSelection: { firstTile: { x: -0.705, y: 0.12, z: 2 }, firstStar: { x: -0.542, y: 0.275, z: 2 } },
  theatreSelection: { neutral: { x: 0, y: 0.6, z: 2 }, classicHall: { x: -0.56, y: 0, z: 2 } },
  classicHall: {
    // Seat A5 seen from the seat-selection view, which looks 20 degrees down.
    seat: { x: 0.35, y: -4.5, z: 6.5 },
    seatViewPitch: -20,
    // The screen's middle from the seat.
    screen: { x: -0.35, y: 3.0, z: 11.35 },
    // The control bar's play/pause and home controls, in its units (0.85 mm) from its middle.
    playPause: barPoint(-538, 55),
    home: barPoint(-105, -280),
  },

  /// The head's [yaw, pitch] in degrees (right and up) that looks at `point` of a view whose home is
  /// turned up by `homePitch` degrees.
  gaze(point, homePitch = 0) {
    const t = radians(-homePitch);
    const y = point.y * Math.cos(t) + point.z * Math.sin(t);
    const z = -point.y * Math.sin(t) + point.z * Math.cos(t);
    return [degrees(Math.atan2(point.x, z)), degrees(Math.atan2(y, Math.hypot(point.x, z)))];
  },

  /// The W3C device orientation angles (alpha in [0, 360), beta in [-180, 180), gamma in [-90, 90))
  /// of a phone that looks `yaw` degrees right and `pitch` up out of its back, upright on its screen
  /// turned by `screenAngle`: the inverse of how the app reads the sensor.
  sensorAngles(yaw, pitch, screenAngle) {
    const [y, p, turn] = [radians(yaw), radians(pitch), radians(screenAngle)];
    // The view's right, up and forward in the earth's axes (east, north, up).
    const right = [Math.cos(y), -Math.sin(y), 0];
    const up = [-Math.sin(y) * Math.sin(p), -Math.cos(y) * Math.sin(p), Math.cos(p)];
    const forward = [Math.sin(y) * Math.cos(p), Math.cos(y) * Math.cos(p), Math.sin(p)];
    // The device's axes that show them: right = D (cos, -sin, 0), up = D (sin, cos, 0), forward = D (0, 0, -1).
    const glass = [[Math.cos(turn), -Math.sin(turn), 0], [Math.sin(turn), Math.cos(turn), 0], [0, 0, -1]];
    const view = [right, up, forward];
    const d = [0, 1, 2].map((row) => [0, 1, 2].map((column) =>
      view.reduce((sum, axis, k) => sum + axis[row] * glass[k][column], 0)));
    // D = Rz(alpha) Rx(beta) Ry(gamma), taken apart in the ranges the event has.
    let beta = Math.asin(Math.max(-1, Math.min(1, d[2][1])));
    let gamma = Math.atan2(-d[2][0], d[2][2]);
    let alpha = Math.atan2(-d[0][1], d[1][1]);
    if (Math.cos(beta) < 1e-9) {
      gamma = 0;
      alpha = Math.atan2(d[1][0], d[0][0]);
    } else if (gamma < -Math.PI / 2 || gamma >= Math.PI / 2) {
      beta = Math.PI - beta;
      gamma += gamma < 0 ? Math.PI : -Math.PI;
      alpha += Math.PI;
    }
    const wrap = (angle, low) => ((((degrees(angle) - low) % 360) + 360) % 360) + low;
    return { alpha: wrap(alpha, 0), beta: wrap(beta, -180), gamma: degrees(gamma) };
  },
};
