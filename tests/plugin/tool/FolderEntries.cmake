# Lists a folder's entries, hidden ones too, sorted, so that whatever a call left there is seen
# without guessing at names. Included by the tool-test scripts.
function(list_entries folder result)
    file(GLOB entries LIST_DIRECTORIES true RELATIVE "${folder}" "${folder}/*" "${folder}/.*")
    list(SORT entries)
    set(${result} "${entries}" PARENT_SCOPE)
endfunction()
