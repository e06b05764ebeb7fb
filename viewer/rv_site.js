// What a published website says about itself: `ruvitrax website` replaces this file with the list
// of the project's files it copied and the day files it wrote. Here, beside the program and in the
// preview, nothing is known and the viewer finds the project's folder itself.
var rvSite = null;
