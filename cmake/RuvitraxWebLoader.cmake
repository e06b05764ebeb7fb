# Writes webloader.htm, the page that opens the web viewer on a project folder, for a sample
# project copied by the build or the install: the address names the folders of this machine, so
# the page is made where the project lands and never kept in the repository. The text is the
# one the program writes for a new project.
function(ruvitrax_write_webloader file program_dir project_dir)
    string(REGEX REPLACE "^/" "" program "${program_dir}")
    string(REGEX REPLACE "/$" "" program "${program}")
    string(REGEX REPLACE "^/" "" project "${project_dir}")
    set(url "file:///${program}/RuvitraxView/index.htm?publicsql_path=file:///${project}")
    string(REPLACE "&" "&amp;" url "${url}")
    string(REPLACE "\"" "&quot;" url "${url}")
    string(ASCII 239 187 191 bom)
    set(nl "\r\n")
    file(WRITE "${file}"
        "${bom}<!doctype html>${nl}"
        "<html lang=\"en\">${nl}"
        "<head>${nl}"
        "<meta charset=\"utf-8\">${nl}"
        "<meta name=\"viewport\" content=\"width = device-width, initial-scale = 1.0\" /> ${nl}"
        "<title>Ruvitrax Loader</title>${nl}"
        "</head>${nl}"
        "<frameset rows=\"100%,*\" frameborder=\"NO\" border=\"0\" framespacing=\"0\">${nl}"
        "<frame src=\"${url}\" name=\"Ruvitrax Anwendungen\" scrolling=\"auto\" noresize >${nl}"
        "<frame scrolling=\"no\" noresize >${nl}"
        "</frameset>${nl}"
        "<body>${nl}"
        "</body>${nl}"
        "</html>${nl}")
endfunction()
